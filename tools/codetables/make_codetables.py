#!/usr/bin/env python3
"""Builds the code tables of the codebook library from the public data in
/work/shared/data/codetables (or the folder given as first argument) and writes them, GBK with
CR LF line ends, into src/codebook/data/ (or the folder given as second argument).

    python3 tools/codetables/make_codetables.py [DATA_DIR] [OUT_DIR]

Only the standard library is used.  Every table is checked while it is built; a failed check
stops the script without writing anything.
"""
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DATA = '/work/shared/data/codetables'
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, '..', '..', 'src', 'codebook', 'data'))

# Currencies offered for foreign-currency amounts: code, name.  The shipped table has no
# rates; the rate after the comma is left empty and comes from the settings file.
WBBZ = [
    ('036', '澳大利亚元'), ('040', '奥地利先令'), ('056', '比利时法郎'), ('076', '克鲁赛罗'),
    ('124', '加拿大元'), ('156', '人民币元'), ('158', '新台币'), ('208', '丹麦克朗'),
    ('246', '芬兰马克'), ('250', '法国法朗'), ('280', '德国马克'), ('300', '德拉克马'),
    ('344', '香港元'), ('356', '印度卢比'), ('360', '卢比'), ('364', '伊朗里亚尔'),
    ('368', '伊拉克第纳尔'), ('380', '意大利里拉'), ('392', '日元'), ('410', '韩国圆'),
    ('414', '科威特第纳尔'), ('446', '澳门元'), ('458', '马来西亚林吉特'), ('528', '荷兰盾'),
    ('554', '新西兰元'), ('578', '挪威克朗'), ('604', '秘鲁币'), ('608', '菲律宾比索'),
    ('620', '葡萄牙埃斯库多'), ('682', '沙特里亚尔'), ('702', '新加坡元'), ('710', '兰特'),
    ('724', '西班牙比塞塔'), ('752', '瑞典克朗'), ('756', '瑞士法朗'), ('764', '泰国铢'),
    ('784', 'UAE迪拉姆'), ('810', '卢布'), ('818', '埃及镑'), ('826', '英镑'),
    ('840', '美元'), ('978', '欧元'),
]

# Registration types of enterprises: groups x00, types xx0, subtypes xxy.
ECONOMIC = [
    ('100', '内资企业'), ('110', '国有企业'), ('120', '集体企业'), ('130', '股份合作企业'),
    ('140', '联营企业'), ('141', '国有联营企业'), ('142', '集体联营企业'),
    ('143', '国有与集体联营企业'), ('149', '其他联营企业'), ('150', '有限责任公司'),
    ('151', '国有独资公司'), ('159', '其他有限责任公司'), ('160', '股份有限公司'),
    ('170', '私营企业'), ('171', '私营独资企业'), ('172', '私营合伙企业'),
    ('173', '私营有限责任公司'), ('174', '私营股份有限公司'), ('190', '其他企业'),
    ('200', '港、澳、台商投资企业'), ('210', '合资经营企业（港或澳、台资）'),
    ('220', '合作经营企业（港或澳、台资）'), ('230', '港、澳、台商独资经营企业'),
    ('240', '港、澳、台商投资股份有限公司'), ('250', '外国企业（港或澳、台资）'),
    ('251', '外国企业常驻代表机构'), ('252', '提供劳务、承包工程作业'),
    ('253', '支付单位扣缴预提所得税'), ('254', '国际运输收入'), ('259', '其它外国企业'),
    ('300', '外商投资企业'), ('310', '中外合资经营企业'), ('320', '中外合作经营企业'),
    ('330', '外资企业'), ('340', '外商投资股份有限公司'), ('350', '外国企业'),
    ('351', '外国企业常驻代表机构'), ('352', '提供劳务、承包工程作业'),
    ('353', '支付单位扣缴预提所得税'), ('354', '国际运输收入'), ('359', '其它外国企业'),
]

# Separately planned cities, each listed after its province.
PLANNED_CITIES = [('210200', '大连市'), ('330200', '宁波市'), ('350200', '厦门市'),
                  ('370200', '青岛市'), ('440300', '深圳市')]

# Country lines that differ from the ISO data: Chinese names as used on tax forms, and the
# alpha-3 code the forms use for 158.
COUNTRY_OVERRIDES = {
    '158': ('TWC', '中国台湾'),
    '344': (None, '中国香港'),
    '446': (None, '中国澳门'),
}
# Withdrawn codes still found in older declarations.
COUNTRY_WITHDRAWN = ['530', '891/SCG']

# The first GB2312 code of each pinyin initial among the level-1 characters (sorted by
# pinyin); level-2 characters are sorted by radical and are listed by hand below, with the
# characters that names read otherwise than their place in that order says (秘鲁 is Bilu).
PINYIN_STARTS = [
    (0xB0A1, 'A'), (0xB0C5, 'B'), (0xB2C1, 'C'), (0xB4EE, 'D'), (0xB6EA, 'E'), (0xB7A2, 'F'),
    (0xB8C1, 'G'), (0xB9FE, 'H'), (0xBBF7, 'J'), (0xBFA6, 'K'), (0xC0AC, 'L'), (0xC2E8, 'M'),
    (0xC4C3, 'N'), (0xC5B6, 'O'), (0xC5BE, 'P'), (0xC6DA, 'Q'), (0xC8BB, 'R'), (0xC8F6, 'S'),
    (0xCBFA, 'T'), (0xCDDA, 'W'), (0xCEF4, 'X'), (0xD1B9, 'Y'), (0xD4D1, 'Z'),
]
PINYIN_LEVEL1_END = 0xD7F9
PINYIN_EXTRA = {'瑙': 'N', '圭': 'G', '斐': 'F', '梵': 'F', '秘': 'B'}


class TableError(Exception):
    pass


def pinyin_initial(name):
    ch = name[0]
    if ch in PINYIN_EXTRA:
        return PINYIN_EXTRA[ch]
    try:
        b = ch.encode('gb2312')
    except UnicodeEncodeError:
        raise TableError('no pinyin initial for %r' % name)
    if len(b) != 2:
        if ch.isascii() and ch.isalpha():
            return ch.upper()
        raise TableError('no pinyin initial for %r' % name)
    code = b[0] << 8 | b[1]
    if code < PINYIN_STARTS[0][0] or code > PINYIN_LEVEL1_END:
        raise TableError('first character of %r is not a level-1 character; add it by hand' % name)
    letter = None
    for start, initial in PINYIN_STARTS:
        if code >= start:
            letter = initial
    return letter


def ascii_english(name):
    """The English name in letters GBK can hold (accents dropped: Côte -> Cote)."""
    folded = ''.join(c for c in unicodedata.normalize('NFKD', name) if not unicodedata.combining(c))
    if not folded.isascii():
        raise TableError('English name %r has letters outside ASCII' % name)
    return folded


def read_lines(path):
    with open(path, encoding='utf-8') as f:
        return [line.rstrip('\r\n') for line in f if line.strip()]


def read_pairs(path):
    pairs = []
    for line in read_lines(path):
        code, sep, name = line.partition('=')
        if not sep or not code or not name:
            raise TableError('%s: bad line %r' % (path, line))
        pairs.append((code, name))
    return pairs


def build_district(data):
    provinces = read_pairs(os.path.join(data, 'gb2260_provinces.txt'))
    cities = {code[:2]: (code, name) for code, name in PLANNED_CITIES}
    lines = []
    for code, name in provinces:
        if len(code) != 6 or not code.endswith('0000'):
            raise TableError('province code %r' % code)
        lines.append((code, name))
        if code[:2] in cities:
            lines.append(cities.pop(code[:2]))
    if cities:
        raise TableError('cities without province: %r' % cities)
    return lines


def build_trade2002(data):
    """The 2002 classification in long codes: section number 01..20 for the letters A..T, then
    the section number followed by the standard's code padded with zeros to four digits.  A
    group with a single class shares its code with that class (xxx0), and a division with a
    single group and class (xx, xx0, xx00) shares it with both: each such code is one line."""
    lines = []
    codes = {}
    section = None
    for code, name in read_pairs(os.path.join(data, 'trade2002.txt')):
        if len(code) == 1 and 'A' <= code <= 'T':
            section = '%02d' % (ord(code) - ord('A') + 1)
            key, shown = section, name
        elif code.isdigit() and 2 <= len(code) <= 4 and section:
            key, shown = section + code.ljust(4, '0'), name
        else:
            raise TableError('trade code %r' % code)
        if key in codes:
            if codes[key] != name or not code.endswith('0'):
                raise TableError('long code %s stands for %r and %r' % (key, codes[key], name))
            continue
        codes[key] = name
        lines.append((key, shown))
    return lines


def check_trade2011(pairs):
    """Sections A..T, each followed by its divisions, each division by its groups, each group
    by its classes."""
    counts = {1: 0, 2: 0, 3: 0, 4: 0}
    last = {}
    for code, _ in pairs:
        level = len(code)
        if level not in counts or (level == 1) != code.isalpha() or (level > 1 and not code.isdigit()):
            raise TableError('2011 trade code %r' % code)
        if level > 1 and (level - 1 not in last or (level > 2 and not code.startswith(last[level - 1]))):
            raise TableError('2011 trade code %r is not below its parent' % code)
        counts[level] += 1
        last[level] = code
        for deeper in range(level + 1, 5):
            last.pop(deeper, None)
    if counts != {1: 20, 2: 96, 3: 432, 4: 1094}:
        raise TableError('2011 trade counts %r' % counts)
    return pairs


def build_country(data):
    lines = [('000', 'W\t(NUL)\t未定义\tUndefine')]
    rows = {}
    for line in read_lines(os.path.join(data, 'countries.txt')):
        numeric, alpha3, chinese, english = line.split('\t')
        rows[numeric] = (alpha3, chinese, english)
    for line in read_lines(os.path.join(data, 'countries_withdrawn_iso3166-3.txt')):
        numeric, alpha3, chinese, english = line.split('\t')[:4]
        for wanted in COUNTRY_WITHDRAWN:
            code, _, alpha = wanted.partition('/')
            if numeric == code and (not alpha or alpha == alpha3):
                if numeric in rows:
                    raise TableError('withdrawn code %s is in use' % numeric)
                rows[numeric] = (alpha3, chinese, english)
    for numeric, (alpha3, chinese) in COUNTRY_OVERRIDES.items():
        old = rows[numeric]
        rows[numeric] = (alpha3 or old[0], chinese, old[2])
    for numeric in sorted(rows):
        alpha3, chinese, english = rows[numeric]
        if len(numeric) != 3 or not numeric.isdigit() or len(alpha3) != 3 or '\t' in chinese:
            raise TableError('country line %r' % (numeric,))
        lines.append((numeric, '%s\t(%s)\t%s\t%s' % (pinyin_initial(chinese), alpha3, chinese,
                                                    ascii_english(english))))
    return lines


def encode(lines, name):
    out = bytearray()
    for code, value in lines:
        text = '%s=%s' % (code, value)
        try:
            out += text.encode('gbk') + b'\r\n'
        except UnicodeEncodeError:
            raise TableError('%s: %r cannot be written in GBK' % (name, text))
    return bytes(out)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_DATA
    out = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUT
    try:
        tables = {
            'WBBZ': [(code, name + ',') for code, name in WBBZ],
            'TRADECODE': build_trade2002(data),
            'ECONOMIC': ECONOMIC,
            'COUNTRY': build_country(data),
            'DISTRICT': build_district(data),
            'TRADECODE2011': check_trade2011(read_pairs(os.path.join(data, 'trade2011.txt'))),
        }
        encoded = {name: encode(lines, name) for name, lines in tables.items()}
    except TableError as error:
        sys.exit('make_codetables: %s' % error)
    os.makedirs(out, exist_ok=True)
    for name, content in encoded.items():
        with open(os.path.join(out, name + '.txt'), 'wb') as f:
            f.write(content)
        print('%-14s %5d lines' % (name, len(tables[name])))


if __name__ == '__main__':
    main()
