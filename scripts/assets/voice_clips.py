"""The narrator's sentences: every clip key of the video's clip set with the
text that is spoken and shown as its subtitle, in recording order."""

ROCKS = ["玄武岩", "花岗岩", "石灰石", "河卵石", "辉绿岩", "建筑垃圾", "铁矿石", "铅锌矿"]
RATES = [30, 50, 60, 80, 100, 120, 150, 180, 200, 250, 280, 300, 350, 400, 450, 500, 550, 600,
         650, 700, 750, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1800, 2000, 2500, 3000]
# Voice family -> how the narrator names one such machine. A cone names its
# series: single- (dg) and multi-cylinder hydraulic (mg), spring (th) and
# compound (fh) cones; "cone", the kind's own family, is the neutral word for
# a cone of no known series (the user's own products).
FAMILIES = {
    "dg": "单缸圆锥", "mg": "多缸圆锥", "cone": "圆锥破", "pf": "反击破", "pc": "锤破",
    "jaw": "颚破", "vsi": "立轴冲击破", "scb": "制砂机", "hpgr": "高压辊磨",
    "th": "弹簧圆锥", "fh": "复合圆锥",
}
PROCESSES = ["粗碎", "中碎", "细碎", "超细碎", "整形", "制砂"]
SIZES = ["0", "3", "5", "6", "8", "10", "12", "15", "16", "20", "25", "30", "31.5", "35", "40",
         "50", "60", "65", "80"]

DIGITS = "零一二三四五六七八九"
COUNT = ["", "一", "两", "三", "四", "五", "六", "七"]
DECKS = ["", "单层", "双层", "三层", "四层"]


def spoken_number(text):
    """A size or rate as read aloud: 31.5 -> 三十一点五, 250 -> 二百五十, 2500 -> 两千五百."""
    whole, _, frac = text.partition(".")
    n = int(whole)
    if n == 0:
        out = "零"
    else:
        out = ""
        thousands, rest = divmod(n, 1000)
        hundreds, rest = divmod(rest, 100)
        tens, ones = divmod(rest, 10)
        if thousands:
            out += ("两" if thousands == 2 else DIGITS[thousands]) + "千"
        if hundreds:
            out += DIGITS[hundreds] + "百"
        elif thousands and (tens or ones):
            out += "零"
        if tens:
            out += ("" if tens == 1 and not out else DIGITS[tens]) + "十"
        elif (thousands or hundreds) and ones:
            if not out.endswith("零"):
                out += "零"
        if ones:
            out += DIGITS[ones]
    if frac:
        out += "点" + "".join(DIGITS[int(d)] for d in frac)
    return out


def clips():
    """[(key, text)] for all 371 clips."""
    out = []
    add = lambda k, t: out.append((k, t))
    for r in ROCKS:
        add("r_" + r, r + "破碎筛分生产线")
    add("r_sand", "机制砂生产线")
    add("r_", "破碎筛分生产线")
    for q in RATES:
        add("q_%d" % q, "每小时" + spoken_number(str(q)) + "吨")
    for lead, feeder in (("f_", "给料机"), ("a_", "板式喂料机")):
        add(lead + "jaw", feeder + "均匀喂料，颚破先粗碎")
        add(lead + "pf", feeder + "均匀喂料，反击破先粗碎")
        add(lead + "pc", feeder + "均匀喂料，锤破先粗碎")
        add(lead, feeder + "均匀喂料")
    for n in range(1, 7):
        for fam, name in FAMILIES.items():
            add("n%d_%s" % (n, fam), ("进一台" if n == 1 else "分给" + COUNT[n] + "台") + name)
    for p in PROCESSES:
        add("x_" + p, p)
    for p in PROCESSES:
        add("y_" + p, p + "后重新过筛")
    for n in range(1, 5):
        for linear in ("", "l"):
            for d in range(1, 5):
                screen = DECKS[d] + ("直线筛" if linear else "筛")
                text = "出料上" + screen if n == 1 else "出料均匀分到" + COUNT[n] + "台" + screen
                add("s%d%s_%d" % (n, linear, d), text)
    for n in range(1, 7):
        add("lz%d" % n, "筛上的料，再进" + ("细圆锥" if n == 1 else COUNT[n] + "台细圆锥"))
    for n in range(1, 5):
        add("cc%d" % n, "大块料先" + ("进粗圆锥" if n == 1 else "分给" + COUNT[n] + "台粗圆锥"))
    for n in range(1, 8):
        add("p%d" % n, "筛出" + COUNT[n] + "种成品" if n > 1 else "筛出成品")
    for a in range(len(SIZES)):
        for b in range(a + 1, len(SIZES)):
            add("z_%s_%s" % (SIZES[a], SIZES[b]), spoken_number(SIZES[a]) + "到" + spoken_number(SIZES[b]))
    for n in range(1, 8):
        add("e%d" % n, (COUNT[n] + "种成品，一次出齐") if n > 1 else "成品稳定出料")
    for k, t in [
        ("mbin", "先进中间料仓存料，再均匀往下送"),
        ("bin", "皮带机送进缓冲料仓"),
        ("loop", "筛上大块回笼"),
        ("so", "粗、细圆锥共用一条出料皮带，一起上筛"),
        ("sog", "出料共用一条皮带"),
        ("cls", "按粒度分级"),
        ("wash", "洗砂机清洗脱水，出干净砂"),
        ("mob", "移动破碎站开进现场，直接破碎"),
        ("msc", "轮式筛分站"),
        ("mm", "单位毫米"),
        ("room1", "电控房集中控制，设备和皮带都编好号，大屏上看运转情况"),
        ("room2", "启动先开后面的皮带，再开主机，最后开给料机"),
        ("end1", "整线布置"),
        ("cta", "方案设计，找科凡拓"),
    ]:
        add(k, t)
    return out


if __name__ == "__main__":
    c = clips()
    print(len(c))
    for k, t in c:
        print(k, t)
