// Machine liveries: palette names of body and trim by catalog kind and look.
export const PLAQUE_RED = '#cf1a1c';   // crushers
export const PLAQUE_BLUE = '#12314c';  // feeders, screens, washers, bins, buildings

const ORANGE = { body: 'org', trim: 'org2' };
const WHITE_RED = { body: 'white', trim: 'red' };

export function livery(kind, look) {
  switch (kind) {
    case 'jaw': case 'vsi': return look === 'orange' ? ORANGE : WHITE_RED;
    case 'cone':
      if (look === 'multi') return { body: 'white', trim: 'white' };
      return look === 'multio' || look === 'spring' ? ORANGE : WHITE_RED;
    case 'impact': case 'mobile': case 'mscreen': return ORANGE;
    case 'hpgr': return { body: 'yel', trim: 'red' };
    case 'screen': return { body: 'yel', trim: 'red' };
    case 'feeder': return look === 'apron' ? ORANGE : WHITE_RED;
    default: return WHITE_RED;
  }
}
