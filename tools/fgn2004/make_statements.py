#!/usr/bin/env python3
"""Writes the templates, cell hints and filling notes of the year-end financial statements of the
2004 return (AFF10 .. AFT40, AFF01 .. AFFF4) from their line lists, src/returns/fgn2004/statements/
<code>.txt. Run from the repository root, then tools/fgn2004/make_assets.py (the resource list).

The layouts were authored for this program from the official statement formats of their years
(the enterprise accounting system of 2001 and the formats of the foreign-invested banks,
securities firms and insurers that follow it; the 2006 accounting standards for the 2007 forms):
every line stands where the report's layout text (UnitReportF0000.cpp) puts it, so that the
report finds its amounts and a workbook of the same statement is recognised by its line numbers.

A line list is UTF-8, one directive or line a row:
  form 会外年企01表           the form's number, printed above the table on the right
  columns 年初数|年末数        the headings of the amount columns (as many as the statement has)
  heads 资产|负债和所有者权益   the heading of the captions of each block (default 项目)
  hint TEXT                   the help of every amount cell
  note TEXT                   a paragraph of the filling notes
  block                       the lines below stand in the next block (to the right)
  - TEXT                      a heading row without a line (numbered layouts only)
  N CAPTION [=FORMULA]        line N (an empty caption: a reserved row); a formula computes its
                              amounts from other lines of the same column (L3, L1:L15)
  xN CAPTION                  line N in the row below the line before, without a printed number
  measured 1-11 38            the lines whose amounts the form measures otherwise than in money
                              (persons, households, areas, energy, US dollars, ratios): a sheet's
                              unit of money leaves them as written
  measured-columns 1 2 3 10   the amount columns measured so (counted from 1)
Captions are written with full-width punctuation and without blanks.
"""
import json
import os
import re

ROOT = 'src/returns/fgn2004'
SOURCE = os.path.join(ROOT, 'statements')

names = dict(re.findall(r'\{"(\w{5})", u"([^"]*)"\}', open(os.path.join(ROOT, 'FgnConst.cpp'), encoding='utf-8').read()))
table = re.findall(r'\{"(\w{5})", "([^"]*)", (\d+), (\d+), "([A-Z]+\d+)", (\w+), (?:nullptr|u"([^"]*)")\}',
                   open(os.path.join(ROOT, 'UnitReportF0000.cpp'), encoding='utf-8').read())
assert len(table) == 29, len(table)


def column_name(n):
    text = ''
    while n > 0:
        n, r = divmod(n - 1, 26)
        text = chr(65 + r) + text
    return text


def column_number(letters):
    n = 0
    for ch in letters:
        n = n * 26 + ord(ch) - 64
    return n


def cell(name):
    m = re.match(r'([A-Z]+)(\d+)$', name)
    return column_number(m.group(1)), int(m.group(2))


class Layout:
    def __init__(self, text):
        items = [t.strip() for t in text.split(',')]
        self.first_col, self.first_row = cell(items[0])
        self.rows, self.cols, self.per_block, self.step, self.last_row = (int(t) for t in items[1:])

    def fixed(self):
        return self.last_row == 0

    def block_rows(self):
        return self.per_block if self.fixed() else self.last_row - self.first_row + 1


def read_lines(code):
    spec = {'form': '', 'columns': [], 'heads': [], 'hint': '', 'notes': [], 'blocks': [[]], 'measured': [], 'measured_columns': []}
    for number, raw in enumerate(open(os.path.join(SOURCE, code + '.txt'), encoding='utf-8'), 1):
        line = raw.rstrip('\n')
        if not line.strip() or line.startswith('#'):
            continue
        where = '%s.txt:%d' % (code, number)
        key, _, rest = line.partition(' ')
        if key == 'form':
            spec['form'] = rest.strip()
        elif key == 'columns':
            spec['columns'] = rest.strip().split('|')
        elif key == 'heads':
            spec['heads'] = rest.strip().split('|')
        elif key == 'hint':
            spec['hint'] = rest.strip()
        elif key == 'note':
            spec['notes'].append(rest.strip())
        elif key == 'block':
            spec['blocks'].append([])
        elif key in ('measured', 'measured-columns'):
            numbers = []
            for item in rest.split():
                first, _, last = item.partition('-')
                numbers.extend(range(int(first), int(last or first) + 1))
            spec[key.replace('-', '_')] = numbers
        else:
            words = line.split()
            mark = words[0]
            formula = words[-1] if len(words) > 1 and words[-1].startswith('=') else ''
            caption = ' '.join(words[1:len(words) - (1 if formula else 0)])
            assert ',' not in caption, where + ': a caption holds no ASCII comma'
            if mark == '-':
                spec['blocks'][-1].append({'heading': caption})
            else:
                below = mark.startswith('x')
                spec['blocks'][-1].append({'line': int(mark.lstrip('x')), 'caption': caption, 'formula': formula,
                                           'below': below, 'where': where})
    return spec


def place(code, layout, spec):
    """The sheet row and first amount column of every line, checked against the layout."""
    placed = {}
    rows = {}
    expected = 1
    for b, block in enumerate(spec['blocks']):
        col = layout.first_col + b * layout.step
        assert len(block) <= layout.block_rows(), '%s: block %d has %d rows, the layout %d' % (
            code, b + 1, len(block), layout.block_rows())
        for r, item in enumerate(block):
            row = layout.first_row + r
            rows[(b, row)] = item
            if 'line' not in item:
                assert not layout.fixed(), code + ': a fixed layout has no heading rows'
                continue
            if item['below']:
                placed[item['line']] = (row, col)
                continue
            assert item['line'] == expected, '%s: line %d where %d belongs' % (item['where'], item['line'], expected)
            expected += 1
            placed[item['line']] = (row, col)
            if layout.fixed():
                j = item['line'] - 1
                assert (row, col) == (layout.first_row + j % layout.per_block, layout.first_col + j // layout.per_block * layout.step), \
                    item['where'] + ': not where the fixed layout puts it'
    assert len(placed) == layout.rows, '%s: %d lines, the layout has %d' % (code, len(placed), layout.rows)
    assert len(spec['columns']) == layout.cols, '%s: %d column headings for %d amounts' % (code, len(spec['columns']), layout.cols)
    assert all(n in placed for n in spec['measured']), code + ': a measured line the statement has not'
    assert all(1 <= c <= layout.cols for c in spec['measured_columns']), code + ': a measured column the statement has not'
    return placed, rows


def sheet_formula(formula, placed, offset):
    """A formula over lines as one over the cells of amount column `offset`."""
    def cell_of(line):
        row, col = placed[line]
        return '%s%d' % (column_name(col + offset), row)

    def span(m):
        if not m.group(2):
            return cell_of(int(m.group(1)))
        a, b = int(m.group(1)), int(m.group(2))
        cells = [placed[n] for n in range(a, b + 1)]
        if all(c[1] == cells[0][1] for c in cells) and [c[0] for c in cells] == list(range(cells[0][0], cells[0][0] + len(cells))):
            return '%s:%s' % (cell_of(a), cell_of(b))
        return ','.join(cell_of(n) for n in range(a, b + 1))

    # One pass: the cells written must not be read again as lines (column L).
    return re.sub(r'L(\d+)(?::L(\d+))?', span, formula.lstrip('='))


def template(code, title, layout, year_cell, spec, placed, rows):
    blocks = max(len(spec['blocks']), 1)
    caption_col = max(layout.first_col - 2, 1)
    has_numbers = layout.first_col > 2
    last_col = layout.first_col + (blocks - 1) * layout.step + layout.cols - 1
    columns = {}
    for b in range(blocks):
        base = layout.first_col + b * layout.step
        columns[column_name(base - 2 if has_numbers else base - 1)] = 34 if layout.cols <= 4 else 26
        if has_numbers:
            columns[column_name(base - 1)] = 5
        columns['%s:%s' % (column_name(base), column_name(base + layout.cols - 1))] = 16 if layout.cols <= 4 else 13
    styles = {
        'title': {'align': 'center', 'font': {'bold': True, 'size': 16}},
        'right': {'align': 'right'},
        'label': {'align': 'left'},
        'head': {'border': 'thin', 'align': 'center', 'valign': 'center', 'wrap': True, 'font': {'bold': True}},
        'section': {'border': 'thin', 'align': 'left', 'font': {'bold': True}},
        'caption': {'border': 'thin', 'align': 'left'},
        'number': {'border': 'thin', 'align': 'center'},
        'money': {'border': 'thin', 'format': '#,##0.00'},
        'entry': {'base': 'money', 'entry': True},
        'grid': {'border': 'thin'},
    }
    sheet = {}

    def put(row, col, value):
        sheet.setdefault(row, {})[col] = value

    put(1, 1, {'v': title, 'style': 'title', 'span': last_col})
    if spec['form']:
        put(2, last_col, {'v': spec['form'], 'style': 'right'})
    year_col, year_row = cell(year_cell)
    if year_col > 1:
        put(3, 1, {'v': '编制单位：', 'style': 'label', 'span': year_col - 1})
    put(3, year_col, {'v': '', 'style': 'label'})
    if last_col > year_col:
        put(3, last_col, {'v': '单位：元', 'style': 'right'})
    head_rows = layout.first_row - 4

    def tall(item):
        if head_rows > 1:
            item['rows'] = head_rows
        return item
    for b in range(blocks):
        base = layout.first_col + b * layout.step
        heading = spec['heads'][b] if b < len(spec['heads']) else '项　　目'
        if has_numbers:
            put(4, base - 2, tall({'v': heading, 'style': 'head'}))
            put(4, base - 1, tall({'v': '行次', 'style': 'head'}))
        else:
            put(4, base - 1, tall({'v': heading, 'style': 'head'}))
        for c, text in enumerate(spec['columns']):
            put(4, base + c, tall({'v': text, 'style': 'head'}))
    for b in range(blocks):
        base = layout.first_col + b * layout.step
        for row in range(layout.first_row, layout.first_row + layout.block_rows()):
            item = rows.get((b, row), {})
            cap_col = base - 2 if has_numbers else base - 1
            if 'heading' in item:
                put(row, cap_col, {'v': item['heading'], 'style': 'section'})
                if has_numbers:
                    put(row, base - 1, {'v': '', 'style': 'grid'})
                for c in range(layout.cols):
                    put(row, base + c, {'v': '', 'style': 'grid'})
                continue
            if 'line' not in item:
                for c in range(cap_col, base + layout.cols):
                    put(row, c, {'v': '', 'style': 'grid'})
                continue
            put(row, cap_col, {'v': item['caption'], 'style': 'caption'})
            if has_numbers:
                put(row, base - 1, {'v': '' if item['below'] else item['line'], 'style': 'number'})
            for c in range(layout.cols):
                if item['formula']:
                    put(row, base + c, {'f': sheet_formula(item['formula'], placed, c), 'style': 'money'})
                else:
                    put(row, base + c, {'v': 0, 'style': 'entry'})
    out_rows = []
    for row in sorted(sheet):
        cells = sheet[row]
        first = min(cells)
        listed, nxt = [], first
        for col in sorted(cells):
            if col < nxt:
                continue
            while nxt < col:
                listed.append(None)
                nxt += 1
            listed.append(cells[col])
            nxt = col + cells[col].get('span', 1)
        entry = {'row': row}
        if row == 1:
            entry['height'] = 30
        if first != 1:
            entry['col'] = column_name(first)
        entry['cells'] = listed
        out_rows.append(entry)
    return {
        'format': 1, 'code': code, 'title': names[code] + '.Report', 'columns': columns, 'styles': styles,
        'rows': out_rows, 'freeze': {'rows': layout.first_row - 1, 'cols': 0},
        'print': {'paper': 9, 'landscape': last_col > 8, 'fitWidth': 1, 'fitHeight': 0, 'centerHoriz': True,
                  'titleRows': '1:%d' % (layout.first_row - 1)},
    }


def dump(data):
    rows = data.pop('rows')
    text = json.dumps(data, ensure_ascii=False, separators=(',', ':'))[:-1]
    text += ',\n"rows":[\n' + ',\n'.join(json.dumps(r, ensure_ascii=False, separators=(',', ':')) for r in rows) + '\n]}\n'
    return text


GENERAL_NOTES = [
    '表中的金额按企业年度财务决算报表的数字填写，单位为人民币元，列至角分。带公式的合计行由表格自动计算，不需要填写。',
    '可以使用〔读入Excel数据...〕从财务软件导出的 Excel 工作簿（.xlsx 或 .xls）读入报表：系统按工作表名称中的报表编号'
    '（如“%s”）找到本表对应的工作表，再按其中打印的行次（1、2、3……）识别各行，读入行次右边各栏的金额。工作簿只有一张工作表时，'
    '该表读入当前报表；名称中不带报表编号的工作表（如序时账）不读入，再大也不影响读入报表，报表的工作表太大（解压后超过 32 MB）时'
    '不读入，读入完成后列出。不是数字的单元格不读入，读入完成后列出，较多时只列出前几个，全部可点〔显示详细信息...〕查看。',
    '新建下一年度的申报时，系统将本年度报表的期末（年末）数带入下一年度报表的期初（年初）数。',
]


SEGMENT_NOTE = ('可以使用〔读入Excel数据...〕从 Excel 工作簿（.xlsx 或 .xls）读入本表：系统在名称中带有“%s”的工作表里找到写有'
                '“%s”的单元格，从该行起逐行读入其右边各栏的金额。不是数字的单元格不读入，读入完成后列出，较多时只列出前几个，'
                '全部可点〔显示详细信息...〕查看。')


def write(code, layout_text, year_cell, carry, marker):
    layout = Layout(layout_text)
    spec = read_lines(code)
    placed, rows = place(code, layout, spec)
    title = re.sub(r'^[A-Z]+\d+\s*', '', names[code])
    with open(os.path.join(ROOT, 'templates', 'F1BOOK', code + '.json'), 'w', encoding='utf-8') as f:
        f.write(dump(template(code, title, layout, year_cell, spec, placed, rows)))
    # The cell hints: every amount cell with its line's caption (under the heading above it)
    # and its column's heading.
    hints = []
    heading = ''
    by_line = {}
    for b, block in enumerate(spec['blocks']):
        for item in block:
            if 'heading' in item:
                heading = item['heading'].rstrip('：:')
            else:
                by_line[item['line']] = (heading, item)
    for line in sorted(placed):
        row, col = placed[line]
        section, item = by_line[line]
        label = (section + '→' if section else '') + item['caption']
        text = '本行由表格按公式计算。' if item['formula'] else spec['hint']
        for c, heading_text in enumerate(spec['columns']):
            name = '%s%d' % (column_name(col + c), row)
            hints.append('%s,%s,%s,%s,%s,' % (name, name, label, heading_text, text))
    # The amounts measured otherwise than in money, for the workbook import: "lines 1 2 …" and
    # "columns 1 2 …", a statement of money alone without a file.
    measured = os.path.join(ROOT, 'templates', 'MEASURED', code)
    if spec['measured'] or spec['measured_columns']:
        os.makedirs(os.path.dirname(measured), exist_ok=True)
        with open(measured, 'w', encoding='utf-8') as f:
            for key in ('measured', 'measured_columns'):
                if spec[key]:
                    f.write('%s %s\n' % ('lines' if key == 'measured' else 'columns', ' '.join(str(n) for n in spec[key])))
    elif os.path.exists(measured):
        os.remove(measured)
    os.makedirs(os.path.join(ROOT, 'templates', 'CELLHINT'), exist_ok=True)
    with open(os.path.join(ROOT, 'templates', 'CELLHINT', code), 'w', encoding='utf-8') as f:
        f.write('\n'.join(hints) + '\n')
    number = re.match(r'[A-Z]+\d+', names[code]).group(0)
    paragraphs = spec['notes'] + [GENERAL_NOTES[0], SEGMENT_NOTE % (number, marker) if marker else GENERAL_NOTES[1] % number]
    if carry not in ('None', 'Pairs'):
        paragraphs.append(GENERAL_NOTES[2])
    with open(os.path.join(ROOT, 'help', 'HTML', code + '.HTM'), 'w', encoding='utf-8') as f:
        f.write('<tr><td height="16" bgcolor="#D4D0C8" class="Title">●　%s填表说明</td></tr>\n<tr><td>\n' % title)
        for p in paragraphs:
            f.write('<p>%s</p>\n' % p)
        f.write('</td></tr>\n')


for code, layout_text, _version, _revision, year_cell, carry, marker in table:
    if os.path.exists(os.path.join(SOURCE, code + '.txt')):
        write(code, layout_text, year_cell, carry, marker)
