#!/usr/bin/env python3
"""Writes the plug-in's sheet templates (F1BOOK/<code>.json) of the schedules that have no form
description yet, the skeletons of the taxML message templates (XML/<code>.skeleton.xml) and the
resource list.

Run from this folder, then run formgen (see docs/ARCHITECTURE.md, "How to add a schedule"), which
writes the templates of the described forms and the messages from the skeletons; the output is
committed. A form with a description (../forms/<code>.form) gets its sheet and its message body
from formgen: here its body is only marked in the skeleton.
"""
import json
import os

REPORTS = [
    ("EINFO", "企业所得税年度申报封面"), ("A0000", "企业所得税年度纳税申报表（A类）"),
    ("A0101", "附表⒈收入明细表"), ("A0102", "附表⒈金融企业收入明细表"),
    ("A0103", "附表⒈事业单位、社会团体、民办非企业单位收入明细表"),
    ("A0201", "附表⒉成本费用明细表"), ("A0202", "附表⒉金融企业成本费用明细表"),
    ("A0203", "附表⒉事业单位、社会团体、民办非企业单位支出明细表"),
    ("A0300", "附表⒊纳税调整项目明细表"), ("A0400", "附表⒋企业所得税弥补亏损明细表"),
    ("A0500", "附表⒌税收优惠明细表"), ("A0600", "附表⒍境外所得税抵免计算明细表"),
    ("A0700", "附表⒎以公允价值计量资产纳税调整表"), ("A0800", "附表⒏广告费和业务宣传费跨年度纳税调整表"),
    ("A0900", "附表⒐资产折旧、摊销纳税调整明细表"), ("A1000", "附表⒑资产减值准备项目调整明细表"),
    ("A1100", "附表⒒长期股权投资所得（损失）明细表"), ("A0SUB", "企业所得税汇总纳税分支机构分配表"),
    ("B0000", "企业所得税年度纳税申报表（B类）"), ("B0100", "附表⒈税收优惠明细表"),
    ("ACC00", "企业年度关联业务往来报告表封面"), ("ACC01", "表⒈关联关系表"), ("ACC02", "表⒉关联交易汇总表"),
    ("ACC03", "表⒊购销表"), ("ACC04", "表⒋劳务表"), ("ACC05", "表⒌无形资产表"), ("ACC06", "表⒍固定资产表"),
    ("ACC07", "表⒎融通资金表"), ("ACC08", "表⒏对外投资情况表"), ("ACC09", "表⒐对外支付款项情况表"),
    ("F0501", "表⒈资产负债表"), ("F0502", "表⒉利润表"), ("F0503", "表⒊现金流量表"),
    ("F0701", "表⒈资产负债表"), ("F0702", "表⒉利润表"), ("F0703", "表⒊现金流量表"), ("F0704", "表⒋所有者权益变动表"),
] + [("S%04d" % i, "台账表⒈" if False else "") for i in range(1, 13)] + [("HIS_I", "相关资料：历史盈亏情况数据")]

LEDGER = ["表⒈收入税法与会计时间性差异明细表", "表⒉资产转让、债务重组或受赠非货币性资产所得分期计入应税所得明细表",
          "表⒊金额较大支出分期税前扣除明细表", "表⒋工效挂钩工资税前扣除明细表", "表⒌技术开发费税前抵扣明细表",
          "表⒍广告费分期税前扣除明细表", "表⒎开办费分期税前扣除明细表", "表⒏存货税法与会计差异明细表",
          "表⒐投资税法与会计差异明细表", "表⒑固定资产、无形资产税法与会计差异明细表",
          "表⒒跌价或减值准备税法与会计差异明细表", "表⒓预提费用、预计负债税法与会计差异台账"]
REPORTS = [(c, LEDGER[int(c[1:]) - 1] if c.startswith("S0") else n) for c, n in REPORTS]

# Main form A0000: line, caption, element, group.
A0000_LINES = [
    (1, "一、营业收入（填附表一）", "yysrTfby"), (2, "减：营业成本（填附表二）", "jYecbTfbe"),
    (3, "　　营业税金及附加", "yysjJfj"), (4, "　　销售费用（填附表二）", "xsfyTfbe"),
    (5, "　　管理费用（填附表二）", "glfyTfbe"), (6, "　　财务费用（填附表二）", "cwfyTfbe"),
    (7, "　　资产减值损失", "zcjzSs"), (8, "加：公允价值变动收益", "jGyjzBdsy"), (9, "　　投资收益", "tzSy"),
    (10, "二、营业利润", "yylr"), (11, "加：营业外收入（填附表一）", "jYywsrTfby"),
    (12, "减：营业外支出（填附表二）", "jYywzcTfbe"), (13, "三、利润总额（10+11-12）", "lrze"),
    (14, "加：纳税调整增加额（填附表三）", "jNstzZjeTfbs"), (15, "减：纳税调整减少额（填附表三）", "jNstzJseTfbs"),
    (16, "其中：不征税收入", "qzBzssr"), (17, "　　　免税收入", "mssr"), (18, "　　　减计收入", "jjsr"),
    (19, "　　　减、免税项目所得", "jmsXmsd"), (20, "　　　加计扣除", "jjkc"), (21, "　　　抵扣应纳税所得额", "dkYnssde"),
    (22, "加：境外应税所得弥补境内亏损", "jJwYssdMbJnks"), (23, "纳税调整后所得（13+14-15+22）", "nstzhsd"),
    (24, "减：弥补以前年度亏损（填附表四）", "jMbYqndksTfbs"), (25, "应纳税所得额（23-24）", "ynsSde"),
    (26, "税率（25%）", "sl"), (27, "应纳所得税额（25×26）", "ynsdse"), (28, "减：减免所得税额（填附表五）", "jJmsdseTfbw"),
    (29, "减：抵免所得税额（填附表五）", "jDmsdseTfbw"), (30, "应纳税额（27-28-29）", "ynse"),
    (31, "加：境外所得应纳所得税额（填附表六）", "jJwsdYnsdseTfbl"), (32, "减：境外所得抵免所得税额（填附表六）", "jJwsdDmsdseTfbl"),
    (33, "实际应纳所得税额（30+31-32）", "sjynSdse"), (34, "减：本年累计实际已预缴的所得税额", "jBnljSjyyjdSdse"),
    (35, "其中：汇总纳税的总机构分摊预缴的税额", "qzHznsZjgFtYjse"), (36, "　　　汇总纳税的总机构财政调库预缴的税额", "hznsZjgCztkYjse"),
    (37, "　　　汇总纳税的总机构所属分支机构分摊的预缴税额", "hznsZjgSsfzjgFtYjse"),
    (38, "　　　合并纳税（母子体制）成员企业就地预缴比例", "hbnsMztzCyqyJdYjbl"),
    (39, "　　　合并纳税企业就地预缴的所得税额", "hbnsqyJdyjSdse"), (40, "本年应补（退）的所得税额（33-34）", "bnybtSdse"),
    (41, "以前年度多缴的所得税额在本年抵减额", "yqndDjsdseBnDje"), (42, "以前年度应缴未缴在本年入库所得税额", "yqndYjwjBnRksdse"),
]
A0000_GROUPS = [("zbLrzejs", 1, 13), ("zbYnssdejs", 14, 25), ("zbYnsejs", 26, 40), ("zbFlzl", 41, 42)]
A0000_SECTIONS = {6: "利润总额计算", 19: "应纳税所得额计算", 31: "应纳税额计算", 46: "附列资料"}

def his_i_sheet(name):
    """The loss history: one row a year from row 4 down (the report writes the years, from the
    declaration's down to 1949, and the carried amount of each)."""
    rows = [{"row": 1, "height": 30, "style": "title", "cells": [{"v": name, "span": 4}]},
            {"row": 3, "height": 30, "style": "head",
             "cells": ["年度", "可结转的盈利或亏损额", "合并分立企业转入可弥补亏损额", "当年结转可弥补的所得额"]}]
    for row in range(4, 73):
        # This year's result comes from the main form.
        result = "money" if row == 4 else "entry"
        rows.append({"row": row, "cells": [{"v": "", "style": "year"}, {"v": 0, "style": result},
                                           {"v": 0, "style": "entry"}, {"v": 0, "style": "money"}]})
    return {"format": 1, "code": "HIS_I", "title": name + ".Report",
            "columns": {"A": 10, "B:D": 24},
            "styles": {"title": {"align": "center", "font": {"bold": True, "size": 14}},
                       "grid": {"border": "thin"},
                       "head": {"base": "grid", "fill": "#C0C0C0", "align": "center", "wrap": True, "font": {"bold": True}},
                       "year": {"base": "grid", "align": "center", "format": "0"},
                       "money": {"base": "grid", "format": "#,##0.00"},
                       "entry": {"base": "money", "entry": True}},
            "rows": rows, "freeze": {"rows": 3, "cols": 1},
            "print": {"fitWidth": 1, "fitHeight": 0, "titleRows": "3:3"}}


ACC08_INCOME = ["收入总额", "成本", "毛利润", "股息、红利收入", "利息收入", "租金、特许权使用费收入", "财产转让收益（损失）",
                "其他收入", "扣减补偿支出", "租金、特许权使用总支出", "利息支出", "折旧", "税金", "其它扣除", "年度利润总额"]
ACC08_BALANCE = ["现金", "应收账款", "存货", "其它流动资产", "向股东或其它关联方贷款", "对附属机构投资", "其它投资",
                 "建筑物及其它可折旧财产", "土地", "无形资产", "其它财产", "总资产", "应付账款", "其它流动负债",
                 "股东或其它关联方贷款", "其它负债", "股本", "未分配利润", "总负债"]


def acc08_sheet(name):
    """The outward investment table as the printed 表八 lays it out: three share rows from row 16
    and five shareholder rows from row 27 (the report adds rows to both areas); entry cells open,
    the after-tax profit and the two ratios computed by the sheet."""
    def cap(v, span=1, style="caption", rows=1):
        c = {"v": v, "style": style}
        if span > 1:
            c["span"] = span
        if rows > 1:
            c["rows"] = rows
        return c

    def head(v, span=1, rows=1):
        return cap(v, span, "head", rows)

    def entry(style="entry", span=1):
        c = {"style": style}
        if span > 1:
            c["span"] = span
        return c

    def section(row, text):
        return {"row": row, "height": 20, "cells": [cap(text, 8, "sectionhead")]}

    rows = [{"row": 1, "height": 30, "style": "title", "cells": [{"v": "对外投资情况表（表八）", "span": 8}]},
            {"row": 2, "cells": [None, None, None, None, None, {"v": "金额单位：人民币元（列至角分）", "span": 3, "style": "right"}]},
            section(3, "一、企业基本信息"),
            {"row": 4, "cells": [cap("纳税人名称"), entry("shown", 3), cap("纳税人识别号"), entry("shown", 3)]},
            {"row": 5, "cells": [cap("注册地址"), entry("shown", 3), cap("法定代表人"), entry("shown", 3)]},
            section(6, "二、被投资外国企业基本信息"),
            {"row": 7, "cells": [cap("企业名称"), entry("textentry", 3), cap("纳税人识别号"), entry("textentry", 3)]},
            {"row": 8, "cells": [cap("注册地址"), entry("textentry", 3), cap("法定代表人"), entry("textentry", 3)]},
            {"row": 9, "cells": [cap("主要经营地址"), entry("textentry", 3), cap("成立时间"), entry("dateentry", 3)]},
            {"row": 10, "cells": [cap("法定代表人居住地址"), entry("textentry", 3), cap("记账本位货币"), entry("textentry", 3)]},
            {"row": 11, "cells": [cap("主营业务范围"), entry("textentry", 3), cap("对人民币汇率"), entry("rateentry", 3)]},
            {"row": 12, "cells": [cap("", 4), cap("纳税年度起止"), entry("dateentry"), entry("dateentry"), cap("")]},
            {"row": 13, "height": 20, "cells": [head("被投资外国企业总股份信息", 3), head("企业持有被投资外国企业股份信息", 5)]},
            {"row": 14, "cells": [head("总股份量", 1, 2), head("起止时间", 2), head("股份种类", 1, 2), head("起止时间", 2),
                                  head("持股数量", 1, 2), head("持股比例%", 1, 2)]},
            {"row": 15, "cells": [None, head("起"), head("止"), None, head("起"), head("止"), None, None]}]
    for row in range(16, 19):
        rows.append({"row": row, "cells": [entry("numberentry"), entry("dateentry"), entry("dateentry"), entry("textentry"),
                                           entry("dateentry"), entry("dateentry"), entry("numberentry"), entry("numberentry")]})
    rows += [{"row": 19, "cells": [cap("三、被投资外国企业是否在国家税务总局指定的非低税率国家（地区）", 4), cap("是"),
                                    {"check": False, "style": "checkentry"}, cap("否"), {"check": False, "style": "checkentry"}]},
             {"row": 20, "cells": [cap("四、被投资外国企业年度利润是否不高于500万元人民币", 4), cap("是"),
                                    {"check": False, "style": "checkentry"}, cap("否"), {"check": False, "style": "checkentry"}]},
             section(21, "五、被投资外国企业年度企业所得税税负信息"),
             {"row": 22, "height": 30, "cells": [head("应纳税所得额", 2), head("实际缴纳所得税", 2), head("税后利润额", 2),
                                   head("实际税负比率%"), head("被投资企业法定所得税率")]},
             {"row": 23, "cells": [head("7", 2), head("8", 2), head("9=7-8", 2), head("10=8/7"), head("11")]},
             {"row": 24, "cells": [entry("entry", 2), entry("entry", 2), {"f": "A24-C24", "style": "money", "span": 2},
                                   {"f": "IF(A24=0,0,C24/A24)", "style": "ratio"}, entry("ratioentry")]},
             section(25, "六、被投资外国企业全部股东信息"),
             {"row": 26, "cells": [head("股东名称", 2), head("国家（地区）"), head("纳税人识别号"), head("持股种类"),
                                   head("起止时间", 2), head("占全部股份比例%")]}]
    for row in range(27, 32):
        rows.append({"row": row, "cells": [entry("textentry"), entry("grid"), entry("textentry"), entry("textentry"),
                                           entry("textentry"), entry("dateentry"), entry("dateentry"), entry("numberentry")]})
    rows += [{"row": 32, "height": 20, "cells": [cap("七、被投资外国企业年度损益表", 4, "sectionhead"),
                                                 cap("八、被投资外国企业资产负债表", 4, "sectionhead")]},
             {"row": 33, "cells": [head("项　　目"), head("金　　额"), head("", 2), head("项　　目", 2), head("金　　额"), head("")]}]
    for i in range(19):
        cells = [cap("%d.%s" % (i + 1, ACC08_INCOME[i])), entry()] if i < 15 else [cap(""), entry("grid")]
        cells += [cap("", 2), cap("%d.%s" % (i + 1, ACC08_BALANCE[i]), 2), entry(), cap("")]
        rows.append({"row": 34 + i, "cells": cells})
    rows += [section(53, "九、企业从被投资外国企业分得的股息情况"),
             {"row": 54, "cells": [head("本年度应分配股息额", 4), head("本年度实际分配股息额", 3), head("比例%")]},
             {"row": 55, "cells": [head("12", 4), head("13", 3), head("14=13/12")]},
             {"row": 56, "cells": [entry("entry", 4), entry("entry", 3), {"f": "IF(A56=0,0,E56/A56)", "style": "ratio"}]},
             {"row": 57, "cells": [cap("经办人（签章）：", 2, "label"), None, None, cap("法定代表人（签章）：", 2, "label")]}]
    return {"format": 1, "code": "ACC08", "title": name + ".Report",
            "columns": {"A": 24, "B": 14, "C": 14, "D": 22, "E": 16, "F": 14, "G": 14, "H": 16},
            "styles": {"title": {"align": "center", "font": {"bold": True, "size": 16}},
                       "right": {"align": "right"},
                       "label": {"align": "left"},
                       "grid": {"border": "thin"},
                       "caption": {"base": "grid", "align": "left", "wrap": True},
                       "sectionhead": {"base": "grid", "align": "left", "font": {"bold": True}},
                       "head": {"base": "grid", "align": "center", "wrap": True, "font": {"bold": True}},
                       "shown": {"base": "grid", "align": "left", "format": "@"},
                       "textentry": {"base": "grid", "align": "left", "format": "@", "entry": True},
                       "dateentry": {"base": "grid", "align": "center", "format": "yyyy-mm-dd", "entry": True},
                       "numberentry": {"base": "grid", "format": "#,##0.00##", "entry": True},
                       "rateentry": {"base": "grid", "format": "0.000000", "entry": True},
                       "money": {"base": "grid", "format": "#,##0.00"},
                       "entry": {"base": "money", "entry": True},
                       "ratio": {"base": "grid", "format": "0.00%"},
                       "ratioentry": {"base": "ratio", "entry": True},
                       "checkentry": {"base": "grid", "align": "center", "entry": True}},
            "rows": rows, "freeze": {"rows": 2, "cols": 0},
            "print": {"fitWidth": 1, "fitHeight": 0, "centerHoriz": True, "paper": 9}}


def sheet(code, name):
    if code == "HIS_I":
        return his_i_sheet(name)
    if code == "ACC08":
        return acc08_sheet(name)
    rows = [{"row": 1, "height": 30, "style": "title", "cells": [{"v": name, "span": 8}]},
            {"row": 2, "cells": [None, None, None, "税款所属期间：", None, None, None, None]},
            {"row": 3, "cells": [None, None, None, None]},
            {"row": 4, "cells": [None, None, None, None]}]
    t = {"format": 1, "code": code, "title": name + ".Report",
         "columns": {"A": 10, "B": 6, "C": 44, "D:G": 14, "H": 18},
         "styles": {"title": {"align": "center", "font": {"bold": True, "size": 14}},
                    "grid": {"border": "thin"},
                    "head": {"base": "grid", "fill": "#C0C0C0", "align": "center", "font": {"bold": True}},
                    "money": {"base": "grid", "format": "#,##0.00"}},
         "rows": rows, "freeze": {"rows": 5, "cols": 0},
         # Each form fits one sheet of paper wide, as the printed forms do: scaled to the page
         # width rather than cut into a second page for its last columns.
         "print": {"fitWidth": 1, "fitHeight": 0}}
    if code == "A0000":
        rows.append({"row": 5, "style": "head", "cells": ["类别", "行次", "项目", None, None, None, None, "金额"]})
        for line, caption, _ in A0000_LINES:
            row = line + 5
            rows.append({"row": row, "style": "grid", "cells": [A0000_SECTIONS.get(row), line, caption,
                                                                None, None, None, None,
                                                                {"v": 0.25 if line == 26 else 0, "style": "money"}]})
    return t


def head(jbr):
    priv = ["fddbr", "fddbrQzrq", jbr, "dlsbZjjg", "dlsbZjjgJbr", "dlsbZjjgJbrZyzjhm", "dlSbrq",
            "slSwjgDm", "slSwjgMc", "slSwjgSlrDm", "slSwjgSlrMc", "slrq"]
    out = ["\t<head>", "\t\t<publicHead>", "\t\t\t<nsrsbh></nsrsbh>", "\t\t\t<nsrmc></nsrmc>",
           "\t\t\t<tbrq></tbrq>", "\t\t\t<sssq>", "\t\t\t\t<rqQ></rqQ>", "\t\t\t\t<rqZ></rqZ>",
           "\t\t\t</sssq>", "\t\t</publicHead>", "\t\t<privateHead>"]
    out += ["\t\t\t<%s></%s>" % (p, p) for p in priv]
    out += ["\t\t</privateHead>", "\t</head>"]
    return out


def affix(tag, pzzl, indent="\t"):
    return [indent + "<%s>" % tag, indent + "\t<sbfsDm>32</sbfsDm>", indent + "\t<zsxmDm>04</zsxmDm>",
            indent + "\t<pzzlDm>%s</pzzlDm>" % pzzl, indent + "\t<lsbBz></lsbBz>",
            indent + "\t<sbrq></sbrq>", indent + "</%s>" % tag]


# The tax authority's taxML namespace, the default namespace of every message, and the XML Schema
# instance namespace beside it.
TAXML_NAMESPACE = "http://www.chinatax.gov.cn/dataspec/"
XSI_NAMESPACE = "http://www.w3.org/2001/XMLSchema-instance"


def message(name, encoding, jbr, body, extra):
    out = ['<?xml version="1.0" encoding="%s"?>' % encoding,
           '<taxML xmlns="%s" xmlns:xsi="%s" name="%s" version="1.0">' % (TAXML_NAMESPACE, XSI_NAMESPACE, name)]
    out += head(jbr) + extra + ["\t<body>"] + body + ["\t</body>", "\t<bodyAffix></bodyAffix>", "</taxML>"]
    return "\n".join(out) + "\n"


def a0000_body():
    out = ['\t\t<sbbQysds2008NdAZb id="A0000" cell="H6">']
    for group, first, last in A0000_GROUPS:
        out.append("\t\t\t<%s>" % group)
        for line, _, element in A0000_LINES[first - 1:last]:
            out.append("\t\t\t\t<%s>H%d</%s>" % (element, line + 5, element))
        out.append("\t\t\t</%s>" % group)
    out.append("\t\t</sbbQysds2008NdAZb>")
    schedules = [("A0101", "sbbQysds2008NdAFb01", "C5"), ("A0102", "sbbQysds2008NdAFb01", "C5"),
                 ("A0103", "sbbQysds2008NdAFb01", "C5"), ("A0201", "sbbQysds2008NdAFb02", "C5"),
                 ("A0202", "sbbQysds2008NdAFb02", "C5"), ("A0203", "sbbQysds2008NdAFb02", "C5"),
                 ("A0300", "sbbQysds2008NdAFb03", "D6"), ("A0400", "sbbQysds2008NdAFb04", ""),
                 ("A0500", "sbbQysds2008NdAFb05", "C5"),
                 ("A0600", "sbbQysds2008NdAFb06", ""),
                 ("A0700", "sbbQysds2008NdAFb07", "C7"), ("A0800", "sbbQysds2008NdAFb08", "C5"),
                 ("A0900", "sbbQysds2008NdAFb09", "C7"), ("A1000", "sbbQysds2008NdAFb10", "C6"),
                 ("A1100", "sbbQysds2008NdAFb11", "")]
    for code, element, cell in schedules:
        out.append('\t\t<%s id="%s" cell="%s"></%s>' % (element, code, cell, element))
    return out


def b0000_body():
    # Both forms are described: formgen writes their bodies.
    return ['\t\t<zb id="B0000" cell="G7"></zb>', '\t\t<fb1 id="B0100" cell="C5"></fb1>']


def acc_body():
    names = ["fm"] + ["fb%d" % i for i in range(1, 10)]
    return ['\t\t<%s id="%s"></%s>' % (n, c, n) for n, (c, _) in zip(names, REPORTS[20:30])]


DESCRIBED = {name[:-5] for name in os.listdir("../forms") if name.endswith(".form")}
# Templates written by hand.
HANDWRITTEN = {"EINFO"}
# The financial statements: their sheets and their filing files are written by make_statements.py.
STATEMENTS = ["F0501", "F0502", "F0503", "F0701", "F0702", "F0703", "F0704"]


def marked(lines):
    """Replaces the body element of every described form by formgen's marker."""
    out, i = [], 0
    while i < len(lines):
        line = lines[i]
        code = next((c for c in DESCRIBED if 'id="%s"' % c in line), None)
        i += 1
        if code is None:
            out.append(line)
            continue
        indent = line[:len(line) - len(line.lstrip("\t"))]
        closing = indent + "</" + line.strip()[1:].split()[0] + ">"
        out.append("%s<!-- form %s -->" % (indent, code))
        if not line.endswith(closing.strip()):
            while i < len(lines) and lines[i] != closing:
                i += 1
            i += 1
    return out


def main():
    for code, name in REPORTS:
        if code in DESCRIBED or code in HANDWRITTEN or code in STATEMENTS:
            continue
        with open("F1BOOK/%s.json" % code, "w", encoding="utf-8") as f:
            json.dump(sheet(code, name), f, ensure_ascii=False, separators=(",", ":"))
            f.write("\n")
    msgs = {
        "A0000": message("slSbbtjQysds2008NdARequest", "GB2312", "jbr", a0000_body(),
                         affix("headAffix", "303") + ["\t<sbbQysds2008NdATjSzxxx>", "\t\t<hzsbms></hzsbms>",
                                                      "\t\t<qylx></qylx>", "\t</sbbQysds2008NdATjSzxxx>"]),
        "B0000": message("slSbbtjQysds2008NdBRequest", "GBK", "kjzg", b0000_body(), affix("headAffix", "305")),
        "ACC00": message("slSbbtjQysds2008NdGlywwlbgbRequest", "GB2312", "jbr", acc_body(),
                         ["\t<tjfsxx>"] + affix("sbbHeadAffix", "307", "\t\t") + ["\t\t<czdwtz>Y</czdwtz>", "\t</tjfsxx>"]),
    }
    for code, text in msgs.items():
        with open("XML/%s.skeleton.xml" % code, "w", encoding="ascii") as f:
            f.write("\n".join(marked(text.split("\n"))))
    with open("../ent2008.qrc", "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/ent2008">\n')
        for code, _ in REPORTS:
            f.write("  <file alias=\"F1BOOK/%s.json\">templates/F1BOOK/%s.json</file>\n" % (code, code))
        for code in list(msgs) + STATEMENTS:
            f.write("  <file alias=\"XML/%s\">templates/XML/%s.xml</file>\n" % (code, code))
        for code in sorted(DESCRIBED):
            f.write("  <file alias=\"forms/%s.form\">forms/%s.form</file>\n" % (code, code))
        for icon in sorted(os.listdir("../icons")):
            f.write("  <file alias=\"icons/%s\">icons/%s</file>\n" % (icon, icon))
        f.write("</qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
