#!/usr/bin/env python3
"""Writes the workbook templates of the Beijing filing records S0001 to S0015
(templates/F1BOOK/S00nn.json, and templates/M1BOOK/S0005.json, the audit view of S05 with the
tax authority's column) and their cell help (templates/CELLHINT/S00nn: a line per cell, or per
column of a list over its template rows, "<cells>,<audit view cells>,<item>,<nature>,<hint>,<law
keys>" as the described forms have it; the report maps a row of a grown list back to its template
row). Run from the repository root, before make_assets.py (which leaves these codes alone). The
cells the report fills and reads are those of UnitReportS0000.cpp; the templates give the
captions, the entry cells and the totals, ratios and balances as formulas.
"""
import json
import os

ROOT = 'src/returns/fgn2004/templates'
STYLES = {
    'title': {'align': 'center', 'font': {'bold': True, 'size': 14}},
    'grid': {'border': 'thin'},
    'head': {'align': 'center', 'base': 'grid', 'fill': '#FFFFFF', 'font': {'bold': True}, 'wrap': True},
    'caption': {'align': 'left', 'base': 'grid', 'fill': '#FFFFFF', 'wrap': True},
    'number': {'align': 'center', 'base': 'grid', 'fill': '#FFFFFF'},
    'money': {'base': 'grid', 'format': '#,##0.00'},
    'entry': {'base': 'money', 'entry': True},
    'ratio': {'base': 'grid', 'format': '0.00%'},
    'ratioentry': {'base': 'ratio', 'entry': True},
    'count': {'base': 'grid', 'format': '0'},
    'countentry': {'base': 'count', 'entry': True},
    'text': {'align': 'left', 'base': 'grid', 'format': '@'},
    'textentry': {'base': 'text', 'entry': True},
    'dateentry': {'align': 'center', 'base': 'grid', 'format': 'yyyy-mm-dd', 'entry': True},
    'label': {'align': 'left'},
    'right': {'align': 'right'},
    'value': {'align': 'left', 'font': {'bold': True}},
    'year': {'align': 'left', 'font': {'bold': True}, 'format': '0'},
    'fill': {'align': 'left', 'format': 'yyyy年mm月dd日', 'entry': True},
    'section': {'align': 'left', 'font': {'bold': True}},
}
# A value column's kind: the style of its entry cells and of its computed cells.
KINDS = {'m': ('entry', 'money'), 'r': ('ratioentry', 'ratio'), 'n': ('countentry', 'count'),
         'd': ('dateentry', 'money'), 't': ('textentry', 'text')}


COMPUTED = '由表格计算：'


def letter(col):
    return chr(ord('A') + col - 1)


class Sheet:
    def __init__(self, code, title, widths):
        self.code, self.title, self.widths = code, title, widths
        self.cells = {}  # (row, col) -> cell
        self.heights = {}
        self.hints = []  # the cell help lines
        self.put(1, 1, title, 'title', span=len(widths))
        self.heights[1] = 30

    def put(self, row, col, v=None, style=None, span=1, rows=1, f=None):
        cell = {}
        if f is not None:
            cell['f'] = f
        else:
            cell['v'] = '' if v is None else v
        if style:
            cell['style'] = style
        if span > 1:
            cell['span'] = span
        if rows > 1:
            cell['rows'] = rows
        self.cells[(row, col)] = cell

    def header(self, h, first=2):
        """The taxpayer id, name and year rows (values in column h, filled by the report)."""
        for i, label in enumerate(('纳税人识别号：', '纳税人名称：', '所属年度：')):
            self.put(first + i, 1, label, 'label', span=h - 1)
            # The year takes one cell: the 金额单位 note at the row's end runs on over the others.
            self.put(first + i, h, '', 'year' if i == 2 else 'value', span=1 if i == 2 else max(1, min(4, len(self.widths) - h)))
        self.put(first + 2, len(self.widths), '金额单位：元（列至角分）', 'right')

    def footer(self, row, fill_col):
        self.put(row, 1, '填表人：', 'label')
        self.put(row, fill_col - 1, '填报时间：', 'right')
        self.put(row, fill_col, '', 'fill')
        self.hint(row, fill_col, '', '填报时间', '填写填报本表的日期，如2006-03-01。')

    def hint(self, row, col, item, nature, text, laws='', rows=1, audit_only=False):
        """The help of the cell (row, col) (its span taken from the sheet), or of `rows` rows of
        a list's column; `audit_only` for a cell of the audit view alone."""
        span = self.cells.get((row, col), {}).get('span', 1)
        last_col, last_row = col + span - 1, row + rows - 1
        cells = letter(col) + str(row)
        if (last_col, last_row) != (col, row):
            cells += ':' + letter(last_col) + str(last_row)
        for text_field in (item, nature, text):
            assert ',' not in text_field, text_field
        self.hints.append(','.join(['' if audit_only else cells, cells, item, nature, text, laws]))

    def hint_items(self, first, last, col, nature, text, laws='', notes=None, caption_col=1):
        """The help of the value cells in column `col` of the item rows `first` to `last`: each
        row's caption (from `caption_col`), the row's own note or else `text`."""
        for row in range(first, last + 1):
            caption = self.cells[(row, caption_col)]['v']
            self.hint(row, col, caption, nature, (notes or {}).get(row, text), laws)

    def items(self, first, col, captions, span=None, kinds=None, formulas=None):
        """Caption rows with one value cell each: kinds 'm' amount, 'd' date, 'n' count,
        't' text, 'r' ratio; a formula for a computed row."""
        span = span or col - 1
        for i, caption in enumerate(captions):
            row = first + i
            self.put(row, 1, caption, 'caption', span=span)
            f = (formulas or {}).get(row)
            kind = (kinds or {}).get(row, 'm')
            if f:
                self.put(row, col, style=KINDS[kind][1], f=f)
            else:
                self.put(row, col, '' if kind == 't' else None, KINDS[kind][0])

    def write(self, audit=False):
        rows = []
        for row in sorted({r for r, _ in self.cells}):
            cols = sorted(c for r, c in self.cells if r == row)
            # A cell spanning columns takes their places in the row's list.
            line, col = [], cols[0]
            while col <= cols[-1]:
                cell = self.cells.get((row, col))
                line.append(cell)
                col += cell.get('span', 1) if cell else 1
            entry = {'row': row, 'cells': line}
            if cols[0] > 1:
                entry['col'] = chr(ord('A') + cols[0] - 1)
            if row in self.heights:
                entry['height'] = self.heights[row]
            rows.append(entry)
        max_row = max(r for r, _ in self.cells)
        template = {
            'format': 1, 'code': self.code, 'title': self.title + '.Report',
            'columns': {chr(ord('A') + i): w for i, w in enumerate(self.widths)},
            'styles': STYLES, 'rows': rows, 'size': {'rows': max_row},
            'print': {'centerHoriz': True, 'fitHeight': 0, 'fitWidth': 1, 'paper': 9,
                      'landscape': len(self.widths) > 8},
        }
        folder = os.path.join(ROOT, 'M1BOOK' if audit else 'F1BOOK')
        with open(os.path.join(folder, self.code + '.json'), 'w', encoding='utf-8') as f:
            json.dump(template, f, ensure_ascii=False, separators=(',', ':'))
            f.write('\n')
        if not audit:
            with open(os.path.join(ROOT, 'CELLHINT', self.code), 'w', encoding='utf-8') as f:
                f.write('\n'.join(self.hints) + '\n')


def headings(sheet, row, texts, first=1):
    for i, text in enumerate(texts):
        if text is not None:
            sheet.put(row, first + i, text, 'head')
    sheet.heights[row] = 36


def S01():
    s = Sheet('S0001', 'S01 工资、福利费支付标准备案表', [16, 16, 16, 16, 16, 16])
    s.header(3)
    for col, text in ((1, '记账工资总额'), (3, '实发工资总额'), (5, '税前列支工资总额')):
        s.put(6, col, text, 'head', span=2)
        s.put(7, col, None, 'entry', span=2)
    headings(s, 9, ['项目', '计提基数金额', '计提比例', '计提金额', '实际支付（或上缴）金额', '占记账工资总额比例'])
    items = ['医疗保险基金', '住房公积金', '退休保险基金', '职工教育经费', '工会教育经费', '小计', '其他福利费']
    for r, item in enumerate(items):
        row = 10 + r
        s.put(row, 1, item, 'caption')
        for col, kind in ((2, 'm'), (3, 'r'), (4, 'm'), (5, 'm')):
            if r < 5:
                s.put(row, col, None, KINDS[kind][0])
            elif r == 5:
                s.put(row, col, style='money', f='SUM(%s10:%s14)' % ('ABCDE'[col - 1], 'ABCDE'[col - 1])) if col >= 4 \
                    else s.put(row, col, '', 'grid')
            else:
                s.put(row, col, None, 'entry') if col == 5 else s.put(row, col, '', 'grid')
        s.put(row, 6, style='ratio', f='IF(ISERROR(E%d/$A$7),"-",E%d/$A$7)' % (row, row))
    s.footer(18, 6)
    for col, text, note in ((1, '记账工资总额', '按账簿记载的本年度工资总额填写。'),
                            (3, '实发工资总额', '按本年度实际发给职工的工资总额填写。'),
                            (5, '税前列支工资总额', '按本年度准予在税前列支的工资总额填写。')):
        s.hint(7, col, text, '金额', note)
    notes = {2: '按规定的计提基数填写。', 3: '按规定的计提比例填写，如14%填0.14。',
             4: '按计提基数乘以计提比例的金额填写。', 5: '按本年度实际支付或上缴的金额填写。'}
    heads = ['计提基数金额', '计提比例', '计提金额', '实际支付（或上缴）金额', '占记账工资总额比例']
    for r, item in enumerate(items):
        row = 10 + r
        for col in range(2, 7):
            if col == 6:
                s.hint(row, col, item, heads[4], COMPUTED + '实际支付（或上缴）金额除以记账工资总额。')
            elif r == 5 and col >= 4:
                s.hint(row, col, item, heads[col - 2], COMPUTED + '医疗保险基金至工会教育经费五项之和。')
            elif r < 5 or (r == 6 and col == 5):
                s.hint(row, col, item, heads[col - 2], notes[col])
    s.write()


def S03():
    s = Sheet('S0003', 'S03 非货币资产投资收益处理情况备案表', [20, 24, 30])
    s.header(2)
    headings(s, 6, ['项目', None, '内容'])
    s.put(6, 1, '项目', 'head', span=2)
    s.items(7, 3, ['非货币资产名称', '非货币资产原账面净值', '投资时间', '被投资企业名称', '投资时价值', '财产转让收益金额',
                   '分期计入损益年限', '每年结转金额', '本年计入损益金额', '截至本年累计已结转年限', '截至本年累计已结转金额',
                   '尚未结转金额'], kinds={7: 't', 9: 'd', 10: 't', 13: 'n', 16: 'n'}, formulas={18: 'C12-C17'})
    s.footer(20, 3)
    s.hint_items(7, 18, 3, '内容', '按非货币资产投资的实际情况填写。', notes={
        7: '填写用于对外投资的非货币资产的名称；填写后本表以该名称命名，每项资产填写一张表。',
        8: '按该资产投出前的账面净值填写。', 9: '按投资的日期填写，如2006-03-01。', 10: '填写接受投资的企业的名称。',
        11: '按投资时评估确认的价值填写。', 12: '按投资时价值高于原账面净值的差额填写。',
        13: '财产转让收益可在不超过五年的期间内均匀计入各年度的应纳税所得额，填写选定的年数。',
        14: '按财产转让收益金额除以分期计入损益年限的金额填写。', 15: '按本年度计入应纳税所得额的金额填写。',
        16: '填写截至本年度已经结转的年数。', 17: '填写截至本年度累计已经结转的金额。',
        18: COMPUTED + '财产转让收益金额减去截至本年累计已结转金额。'})
    s.write()


def S04():
    s = Sheet('S0004', 'S04 接受捐赠的大额非货币资产处理情况备案表', [20, 24, 30])
    s.header(2)
    s.put(6, 1, '项目', 'head', span=2)
    s.put(6, 3, '内容', 'head')
    s.items(7, 3, ['接受非货币资产名称', '接受时间', '接受非货币资产价格', '分期计入损益年限', '每年结转金额', '本年计入损益金额',
                   '截至本年已结转年限', '截至本年已结转金额', '尚未计入损益金额'],
            kinds={7: 't', 8: 'd', 10: 'n', 13: 'n'}, formulas={15: 'C9-C14'})
    s.footer(17, 3)
    s.hint_items(7, 15, 3, '内容', '按接受捐赠的非货币资产的实际情况填写。', notes={
        7: '填写接受捐赠的非货币资产的名称；填写后本表以该名称命名，每项资产填写一张表。',
        8: '按接受捐赠的日期填写，如2006-03-01。', 9: '按确认的接受捐赠资产的价格填写。',
        10: '数额较大的可在不超过五年的期间内均匀计入各年度的应纳税所得额，填写选定的年数。',
        11: '按接受非货币资产价格除以分期计入损益年限的金额填写。', 12: '按本年度计入应纳税所得额的金额填写。',
        13: '填写截至本年度已经结转的年数。', 14: '填写截至本年度累计已经结转的金额。',
        15: COMPUTED + '接受非货币资产价格减去截至本年已结转金额。'})
    s.write()


def S05(audit):
    s = Sheet('S0005', 'S05 技术开发费抵扣应纳税所得额备案表', [6, 30, 15, 15, 12, 15, 15, 16])
    s.header(2)
    s.put(5, 1, '研发项目名称：', 'label')
    s.put(5, 2, '', 'textentry', span=3)
    headings(s, 7, ['行次', '项目', '本年实际发生额', '上年实际发生额', '比上年增长％', '本年度应纳税所得额',
                    '申请抵扣的应纳税所得额'] + (['税务机关审核可抵扣的金额'] if audit else []))
    items = ['新产品设计费', '工艺规程制定费', '设备调试费', '原材料和半成品试制费', '技术图书资料费', '未纳入国家计划的中间实验费',
             '研究机构人员的工资', '研究设备的折旧', '有关的其他费用', '合计']
    for r, item in enumerate(items):
        row = 8 + r
        s.put(row, 1, r + 1, 'number')
        s.put(row, 2, item, 'caption')
        for col in (3, 4, 6, 7) + ((8,) if audit else ()):
            letter = 'ABCDEFGH'[col - 1]
            if r == 9:
                s.put(row, col, style='money', f='SUM(%s8:%s16)' % (letter, letter))
            else:
                s.put(row, col, None, 'money' if col == 8 else 'entry')
        s.put(row, 5, style='ratio', f='IF(ISERROR((C%d-D%d)/D%d),"-",(C%d-D%d)/D%d)' % ((row,) * 6))
    s.footer(19, 8)
    if not audit:
        law = 'F02T01K01'
        s.hint(5, 2, '研发项目名称', '', '填写研究开发项目的名称；填写后本表以该名称命名，每个项目填写一张表。', law)
        notes = {3: '按本年度实际发生的该项费用填写。', 4: '按上年度实际发生的该项费用填写。',
                 5: COMPUTED + '本年实际发生额比上年增长的比例。', 6: '按本年度的应纳税所得额填写。',
                 7: '技术开发费比上年增长10%以上的，可以再按本年实际发生额的50%抵扣当年的应纳税所得额，以应纳税所得额为限，填写申请抵扣的金额。'}
        heads = {3: '本年实际发生额', 4: '上年实际发生额', 5: '比上年增长％', 6: '本年度应纳税所得额', 7: '申请抵扣的应纳税所得额'}
        for col in (3, 4, 5, 6, 7):
            s.hint_items(8, 16, col, heads[col], notes[col], law, caption_col=2)
            s.hint(17, col, '合计', heads[col], COMPUTED + ('合计行的增长比例。' if col == 5 else '各项费用之和。'), law)
        for row in range(8, 18):
            s.hint(row, 8, s.cells[(row, 2)]['v'], '税务机关审核可抵扣的金额', '申报确认后，税务机关审核准予抵扣的金额。', law,
                   audit_only=True)
    s.write(audit)


def S07():
    s = Sheet('S0007', 'S07 （金融、租赁业）坏帐准备金计提情况表', [20, 30, 24])
    s.header(2)
    s.put(6, 1, '项目', 'head', span=2)
    s.put(6, 3, '金额', 'head')
    s.items(7, 3, ['年初坏帐准备金余额', '当年度坏账损失金额', '冲减坏账损失后坏账准备金的余额', '年末可计提坏账准备金的应收账款余额',
                   '提取比例', '当年度末应计提坏账准备金的金额', '当年度应补提的坏账准备金金额', '当年度应冲回的坏账准备金金额'],
            kinds={11: 'r'}, formulas={9: 'C7-C8', 12: 'C10*C11', 13: 'C12-C9', 14: 'C9-C12'})
    s.footer(16, 3)
    s.hint_items(7, 14, 3, '金额', '', 'F01T25K01', notes={
        7: '按上年末坏账准备金的余额填写。', 8: '按本年度实际发生的坏账损失填写。',
        9: COMPUTED + '年初坏帐准备金余额减去当年度坏账损失金额。', 10: '按年末可以计提坏账准备金的放款或应收账款余额填写。',
        11: '从事信贷、租赁等业务的企业经批准可按年末余额计提坏账准备金，比例不超过3%，如3%填0.03。',
        12: COMPUTED + '年末可计提坏账准备金的应收账款余额乘以提取比例。', 13: COMPUTED + '年末应计提的金额减去冲减坏账损失后的余额；为负数时应冲回。',
        14: COMPUTED + '冲减坏账损失后的余额减去年末应计提的金额；为负数时应补提。'})
    s.write()


def S09():
    s = Sheet('S0009', 'S09 外国银行境内分行分摊管理费情况备案表', [16, 24, 20, 20])
    s.header(2)
    s.put(5, 1, '开业年度：', 'label')
    s.put(5, 2, '', 'year')
    s.put(7, 1, '项目', 'head', span=2)
    headings(s, 7, ['上年度', '本年度'], first=3)
    for r, (caption, kind) in enumerate((('营业收入', 'm'), ('分摊方法', 't'), ('分摊基数', 'm'), ('分摊比例', 'r'),
                                         ('分摊金额', 'm'))):
        s.put(8 + r, 1, caption, 'caption', span=2)
        for col in (3, 4):
            s.put(8 + r, col, '' if kind == 't' else None, KINDS[kind][0])
    s.footer(14, 4)
    s.hint(5, 2, '开业年度', '', '取自企业基本情况的开业时间。')
    notes = {8: '按分行本年度的营业收入填写。', 9: '在单元格的操作菜单中选择：核实分摊或核定分摊。', 10: '按分摊方法确定的分摊基数填写。',
             11: '按总行确定的分摊比例填写，如1.5%填0.015。', 12: '按分行分摊的总行管理费填写。'}
    for col, nature in ((3, '上年度'), (4, '本年度')):
        s.hint_items(8, 12, col, nature, '', 'F01T22K01', notes=notes)
    s.write()


def series(code, title, columns, first, header_row=2, total_col=None):
    """A list of assets: a name column and `columns` (heading, kind), 15 line rows from `first`,
    the total of the year's amount, then the preparer's row."""
    widths = [24] + [14] * len(columns)
    s = Sheet(code, title, widths)
    s.header(2, header_row)
    heads = ['无形资产名称' if code == 'S0013' else '固定资产名称'] + [h for h, _ in columns]
    headings(s, first - 1, heads)
    for row in range(first, first + 15):
        s.put(row, 1, '', 'textentry')
        for i, (_, kind) in enumerate(columns):
            s.put(row, 2 + i, '' if kind == 't' else None, KINDS[kind][0])
    last = first + 15
    s.put(last, 1, '合计', 'head')
    for i, (_, kind) in enumerate(columns):
        col = 2 + i
        letter = chr(ord('A') + col - 1)
        if i == len(columns) - 1:
            s.put(last, col, style='money', f='SUM(%s%d:%s%d)' % (letter, first, letter, last - 1))
        else:
            s.put(last, col, '', 'grid')
    s.footer(last + 1, len(widths))
    asset = heads[0][:-2]  # 固定资产 or 无形资产
    for i, (heading, kind) in enumerate(columns):
        note = {'d': '按日期填写，如2006-03-01。', 'm': '按资产的账面金额填写。', 'n': '填写年数。', 'r': '按实际采用的残值率填写，如5%填0.05。',
                't': '在单元格的操作菜单中选择实际采用的折旧方法。'}[kind]
        if heading.startswith('本年度'):
            note = '按本年度实际计提的金额填写。'
        s.hint(first, 2 + i, asset, heading, note, rows=15)
    s.hint(first, 1, asset, heads[0], '每项资产填写一行；填写了数字的行都要填写名称。', rows=15)
    s.hint(last, len(columns) + 1, '合计', columns[-1][0], COMPUTED + '各项资产之和。')
    s.write()


def S02():
    widths = [6, 22, 10] + [14] * 10
    s = Sheet('S0002', 'S02 产品出口型企业当年享受减半缴纳所得税优惠情况备案表', widths)
    s.header(3)
    for col, text in ((1, '序号'), (2, '产品名称'), (3, '计量单位'), (12, '当年度已享受出口退税返还增值税额'), (13, '合同规定的出口比例')):
        s.put(6, col, text, 'head', rows=2)
    s.put(6, 4, '企业全部产品', 'head', span=3)
    s.put(6, 7, '企业出口产品', 'head', span=5)
    headings(s, 7, ['数量', '产值', '销售额', '数量', '产值', '销售额', '占总产值比例', '占总销售额比例'], first=4)
    kinds = 'nmmnmm' + 'rr' + 'mr'
    for row in range(8, 23):
        s.put(row, 1, row - 7, 'number')
        s.put(row, 2, '', 'textentry')
        s.put(row, 3, '', 'textentry')
        for i, kind in enumerate(kinds):
            col = 4 + i
            if col == 10:
                s.put(row, col, style='ratio', f='IF(ISERROR(H%d/E%d),"-",H%d/E%d)' % ((row,) * 4))
            elif col == 11:
                s.put(row, col, style='ratio', f='IF(ISERROR(I%d/F%d),"-",I%d/F%d)' % ((row,) * 4))
            else:
                s.put(row, col, None, KINDS[kind][0])
    s.put(23, 1, '合计', 'head', span=3)
    for col in (4, 5, 6, 7, 8, 9, 12):
        letter = chr(ord('A') + col - 1)
        s.put(23, col, style='money', f='SUM(%s8:%s22)' % (letter, letter))
    s.put(23, 10, style='ratio', f='IF(ISERROR(H23/E23),"-",H23/E23)')
    s.put(23, 11, style='ratio', f='IF(ISERROR(I23/F23),"-",I23/F23)')
    s.put(23, 13, '', 'grid')
    s.footer(25, 12)
    law = 'F01T75K01'
    columns = [(2, '产品名称', '每种产品填写一行；填写了数字的行都要填写产品名称。', ''), (3, '计量单位', '填写产品的计量单位。', ''),
               (4, '企业全部产品→数量', '按全部产品的本年度产量填写。', ''), (5, '企业全部产品→产值', '按全部产品的本年度产值填写。', law),
               (6, '企业全部产品→销售额', '按全部产品的本年度销售额填写。', ''), (7, '企业出口产品→数量', '按出口产品的本年度数量填写。', ''),
               (8, '企业出口产品→产值', '按出口产品的本年度产值填写。', law), (9, '企业出口产品→销售额', '按出口产品的本年度销售额填写。', ''),
               (10, '企业出口产品→占总产值比例', COMPUTED + '出口产品产值除以全部产品产值。', law),
               (11, '企业出口产品→占总销售额比例', COMPUTED + '出口产品销售额除以全部产品销售额。', ''),
               (12, '当年度已享受出口退税返还增值税额', '按本年度已经取得的出口退税返还的增值税额填写。', ''),
               (13, '合同规定的出口比例', '按合同规定的出口比例填写，如70%填0.7。', law)]
    for col, nature, note, laws in columns:
        s.hint(8, col, '产品', nature, note, laws, rows=15)
    for col, nature, _, laws in columns:
        if col in (4, 5, 6, 7, 8, 9, 12):
            s.hint(23, col, '合计', nature, COMPUTED + '各产品之和。', laws)
        elif col in (10, 11):
            s.hint(23, col, '合计', nature, COMPUTED + '合计行的比例。', laws)
    s.write()


def section_rows(s, first, heads, kinds, total_cols):
    """A section of a list form: its 10 numbered rows from `first` under headings in the row
    above, and its subtotal below (the columns `total_cols`); answers the subtotal's row."""
    headings(s, first - 1, heads)
    for k in range(10):
        row = first + k
        s.put(row, 1, k + 1, 'number')
        for col, kind in kinds.items():
            s.put(row, col, '' if kind == 't' else None, KINDS[kind][0])
    total = first + 10
    s.put(total, 1, '小计', 'head', span=2)
    for col in kinds:
        if col in total_cols:
            letter = chr(ord('A') + col - 1)
            s.put(total, col, style='money', f='SUM(%s%d:%s%d)' % (letter, first, letter, total - 1))
        elif col != 2:
            s.put(total, col, '', 'grid')
    return total


def S06():
    s = Sheet('S0006', 'S06 财产损失（坏帐损失）税前扣除年度备案表', [6, 24, 15, 15, 14, 14, 14, 15])
    s.header(3)
    s.put(5, 1, '一、坏账损失', 'section', span=8)
    t0 = section_rows(s, 7, ['序号', '债务人单位名称', '应收账款金额', '合同或协议确定的收款日期', '产生坏账原因', None, None, '坏账金额'],
                      {2: 't', 3: 'm', 4: 'd', 5: 't', 8: 'm'}, (3, 8))
    for row in range(6, 18):
        cell = s.cells[(row, 5)]
        cell['span'] = 3
    s.put(18, 1, '二、固定资产损失', 'section', span=8)
    t1 = section_rows(s, 20, ['序号', '固定资产名称', '固定资产账面原值', '累计折旧金额', '账面净值', '清理净额', '损失原因', '损失金额'],
                      {2: 't', 3: 'm', 4: 'm', 5: 'm', 6: 'm', 7: 't', 8: 'm'}, (3, 4, 5, 6, 8))
    s.put(31, 1, '三、存货损失', 'section', span=8)
    t2 = section_rows(s, 33, ['序号', '存货名称', '存货账面原值（不包含进项税金）', '进项税金转出金额', '清理净额', '变卖金额', '损失原因',
                              '损失金额'], {2: 't', 3: 'm', 4: 'm', 5: 'm', 6: 'm', 7: 't', 8: 'm'}, (3, 4, 5, 6, 8))
    s.put(44, 1, '总计', 'head', span=2)
    s.put(44, 3, '损失金额合计', 'caption')
    s.put(44, 4, style='money', f='H%d+H%d+H%d' % (t0, t1, t2))
    s.put(44, 5, '', 'grid', span=2)
    s.put(44, 7, '进项税金转出金额', 'caption')
    s.put(44, 8, style='money', f='D%d' % t2)
    s.footer(47, 8)
    bad = '应收账款确实无法收回的，报经税务机关审核后作为坏账损失在税前扣除。'
    loss = '固定资产和存货的盘亏、毁损报废、丢失被盗等损失，扣除责任人赔偿和保险赔款后的净损失，报经税务机关审核后在税前扣除。'
    name_note = '每项损失填写一行；填写了数字的行都要填写名称。'
    sections = [(7, '一、坏账损失', {2: ('债务人单位名称', name_note), 3: ('应收账款金额', bad), 4: ('合同或协议确定的收款日期', '按合同或协议约定的收款日期填写，如2006-03-01。'),
                                      5: ('产生坏账原因', '在单元格的操作菜单中选择：逾期未收到款项年限、债务人破产或债务人死亡。'), 8: ('坏账金额', bad)}),
                (20, '二、固定资产损失', {2: ('固定资产名称', name_note), 3: ('固定资产账面原值', loss), 4: ('累计折旧金额', loss), 5: ('账面净值', loss),
                                          6: ('清理净额', loss), 7: ('损失原因', '在单元格的操作菜单中选择：盘亏、毁损报废或丢失被盗。'), 8: ('损失金额', loss)}),
                (33, '三、存货损失', {2: ('存货名称', name_note), 3: ('存货账面原值（不包含进项税金）', loss), 4: ('进项税金转出金额', loss), 5: ('清理净额', loss),
                                      6: ('变卖金额', loss), 7: ('损失原因', '在单元格的操作菜单中选择：盘亏、毁损报废或丢失被盗。'), 8: ('损失金额', loss)})]
    for first, caption, columns in sections:
        for col, (nature, note) in columns.items():
            s.hint(first, col, caption, nature, note, rows=10)
            if (first + 10, col) in s.cells and 'f' in s.cells[(first + 10, col)]:
                s.hint(first + 10, col, caption + '→小计', nature, COMPUTED + '本部分各行之和。')
    s.hint(44, 4, '总计', '损失金额合计', COMPUTED + '坏账金额和两部分损失金额之和。')
    s.hint(44, 8, '总计', '进项税金转出金额', COMPUTED + '存货损失的进项税金转出金额小计。')
    s.write()


def S08():
    s = Sheet('S0008', 'S08 借款利息支付情况备案表', [6, 26, 15, 13, 13, 10, 16, 18])
    s.header(3)
    s.put(6, 1, '一、境内借款', 'section', span=8)
    kinds = {2: 't', 3: 'm', 4: 'd', 5: 'd', 6: 'r', 7: 'm'}
    t0 = section_rows(s, 8, ['序号', '借款企业（银行）名称', '借款金额', '借款期限（起）', '借款期限（止）', '利率', '本年度税前扣除的利息额', '备注'],
                      {**kinds, 8: 't'}, (3, 7))
    s.put(20, 1, '二、境外借款', 'section', span=8)
    t1 = section_rows(s, 22, ['序号', '借款企业（银行）名称', '借款金额', '借款期限（起）', '借款期限（止）', '利率', '本年度税前扣除的利息额',
                              '境外借款代扣代缴预提所得税额'], {**kinds, 8: 'm'}, (3, 7, 8))
    s.put(33, 1, '总计', 'head', span=2)
    s.put(33, 3, style='money', f='C%d+C%d' % (t0, t1))
    s.put(33, 4, '', 'grid', span=3)
    s.put(33, 7, style='money', f='G%d+G%d' % (t0, t1))
    s.put(33, 8, style='money', f='H%d' % t1)
    s.footer(36, 8)
    law = 'F01T20K01'
    note = '与生产、经营有关的合理的借款利息，凭借款和付息的证明，经税务机关审核后可以在税前列支。'
    columns = {2: ('借款企业（银行）名称', '每笔借款填写一行；填写了数字的行都要填写名称。'), 3: ('借款金额', note),
               4: ('借款期限（起）', '按借款合同的起始日期填写，如2006-03-01。'), 5: ('借款期限（止）', '按借款合同的到期日期填写，如2008-02-28。'),
               6: ('利率', '按借款合同的年利率填写，如5.58%填0.0558。'), 7: ('本年度税前扣除的利息额', note)}
    for first, caption in ((8, '一、境内借款'), (22, '二、境外借款')):
        for col, (nature, text) in columns.items():
            s.hint(first, col, caption, nature, text, law if col in (3, 7) else '', rows=10)
        for col in (3, 7):
            s.hint(first + 10, col, caption + '→小计', columns[col][0], COMPUTED + '本部分各行之和。')
    s.hint(8, 8, '一、境内借款', '备注', '需要说明的事项。', rows=10)
    s.hint(22, 8, '二、境外借款', '境外借款代扣代缴预提所得税额', '支付给境外的利息，按规定代扣代缴的预提所得税额。', 'F00T19K01', rows=10)
    s.hint(32, 8, '二、境外借款→小计', '境外借款代扣代缴预提所得税额', COMPUTED + '本部分各行之和。')
    for col in (3, 7, 8):
        s.hint(33, col, '总计', columns[col][0] if col in columns else '境外借款代扣代缴预提所得税额', COMPUTED + '境内借款和境外借款小计之和。' if col != 8 else COMPUTED + '境外借款的小计。')
    s.write()


def main():
    S01()
    S02()
    S03()
    S04()
    S05(False)
    S05(True)
    S06()
    S07()
    S08()
    S09()
    bought = ('购置（或接受投资）时间', 'd')
    series('S0010', 'S10 中外合作企业固定资产加速折旧情况备案表',
           [bought, ('购置（或接受投资）价格', 'm'), ('实际合作年限', 'n'), ('实际计提折旧年限', 'n'), ('本年度实际计提折旧金额', 'm')], 7)
    series('S0011', 'S11 固定资产少留或不留残值情况备案表',
           [('购置时间', 'd'), ('固定资产原值', 'm'), ('实际残值率', 'r'), ('折旧开始日期', 'd'), ('折旧结束日期', 'd'),
            ('实际计提折旧年限', 'n'), ('本年度实际计提折旧金额', 'm')], 8)
    series('S0012', 'S12 已使用的固定资产按尚可使用年限计提折旧备案表',
           [('购置时间', 'd'), ('购置价格', 'm'), ('固定资产原值', 'm'), ('已使用年限', 'n'), ('尚可使用年限', 'n'),
            ('本年度实际计提折旧金额', 'm')], 7)
    series('S0013', 'S13 无形资产缩短摊销年限情况备案表',
           [('购置时间', 'd'), ('购置价格', 'm'), ('无形资产原值', 'm'), ('实际计提摊销年限', 'n'), ('本年度实际计提摊销金额', 'm')], 7)
    series('S0014', 'S14 集成电路企业固定资产缩短折旧年限情况备案表',
           [('购置时间', 'd'), ('购置价格', 'm'), ('固定资产原值', 'm'), ('实际计提折旧年限', 'n'), ('本年度实际计提折旧金额', 'm')], 7)
    series('S0015', 'S15 固定资产按直线法计提折旧与改变折旧方法后计提折旧情况备案表',
           [('购置时间', 'd'), ('购置价格', 'm'), ('固定资产原值', 'm'), ('实际计提折旧方法', 't'), ('实际计提折旧年限', 'n'),
            ('本年度实际计提折旧金额', 'm')], 8, header_row=3)


main()
