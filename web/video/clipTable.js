// The narration clip table (voice.json): clip key -> [start s, duration s, text].
let table = null;

export function loadClipTable(fetchFn = globalThis.fetch) {
  if (!table) {
    table = fetchFn('./voice.json')
      .then((res) => {
        if (!res.ok) throw new Error('没能读取配音表');
        return res.json();
      })
      .catch((e) => { table = null; throw e; });
  }
  return table;
}
