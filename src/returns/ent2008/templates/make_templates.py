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

# Tax adjustments A0300: line, caption, element, the columns the filing body carries (1 book,
# 2 tax, 3 increase, 4 decrease); line n in row n + 5, the columns in D..G.
A0300_LINES = [
    (1, '一、收入类调整项目', 'srltzxm', (3, 4)),
    (2, '1．视同销售收入（填写附表一）', 'stxssrTfby', (3,)),
    (3, '2．接受捐赠收入', 'jsjzsr', (2, 3)),
    (4, '3．不符合税收规定的销售折扣和折让', 'bfhSsgdXszkZr', (1, 2, 3)),
    (5, '4．未按权责发生制原则确认的收入', 'waQzfszyzqrSr', (1, 2, 3, 4)),
    (6, '5．按权益法核算长期股权投资对初始投资成本调整确认收益', 'cstzcbTzqrsy', (4,)),
    (7, '6．按权益法核算的长期股权投资持有期间的投资损益', 'cyqjTzsy', (3, 4)),
    (8, '7．特殊重组', 'tscz', (1, 2, 3, 4)),
    (9, '8．一般重组', 'ybcz', (1, 2, 3, 4)),
    (10, '9．公允价值变动净收益（填写附表七）', 'gyjzbdJsyTfbq', (3, 4)),
    (11, '10．确认为递延收益的政府补助', 'dysyZfbz', (1, 2, 3, 4)),
    (12, '11．境外应税所得（填写附表六）', 'jwyssdTfbl', (4,)),
    (13, '12．不允许扣除的境外投资损失', 'brxkcJwtzss', (3,)),
    (14, '13．不征税收入（填附表一[3]）', 'bzssrTfby', (4,)),
    (15, '14．免税收入（填附表五）', 'mssrTfbw', (4,)),
    (16, '15．减计收入（填附表五）', 'jjsrTfbw', (4,)),
    (17, '16．减、免税项目所得（填附表五）', 'jmsxmsdTfbw', (4,)),
    (18, '17．抵扣应纳税所得额（填附表五）', 'dkynssdeTfbw', (4,)),
    (19, '18．其他', 'qtSr', (1, 2, 3, 4)),
    (20, '二、扣除类调整项目', 'kcltzxm', (3, 4)),
    (21, '1．视同销售成本（填写附表二）', 'stxscbTfbe', (4,)),
    (22, '2．工资薪金支出', 'gzxjzc', (1, 2, 3, 4)),
    (23, '3．职工福利费支出', 'zgflfzc', (1, 2, 3, 4)),
    (24, '4．职工教育经费支出', 'zgjyjfzc', (1, 2, 3, 4)),
    (25, '5．工会经费支出', 'ghjfzc', (1, 2, 3, 4)),
    (26, '6．业务招待费支出', 'ywzdfzc', (1, 2, 3)),
    (27, '7．广告费和业务宣传费支出（填写附表八）', 'ggfYwxcfZcTfbb', (3, 4)),
    (28, '8．捐赠支出', 'jzzc', (1, 2, 3)),
    (29, '9．利息支出', 'lxzc', (1, 2, 3, 4)),
    (30, '10．住房公积金', 'zfgjj', (1, 2, 3)),
    (31, '11．罚金、罚款和被没收财物的损失', 'fjfkbmscwss', (1, 3)),
    (32, '12．税收滞纳金', 'ssznj', (1, 3)),
    (33, '13．赞助支出', 'zzzc', (1, 3)),
    (34, '14．各类基本社会保障性缴款', 'gljbshbzxjk', (1, 2, 3, 4)),
    (35, '15．补充养老保险、补充医疗保险', 'bcylbxBcylbx', (1, 2, 3, 4)),
    (36, '16．与未实现融资收益相关在当期确认的财务费用', 'wrzxgCwfy', (1, 2, 3, 4)),
    (37, '17．与取得收入无关的支出', 'qdsrwgzc', (1, 3)),
    (38, '18．不征税收入用于支出所形成的费用', 'bzssrfy', (1, 3)),
    (39, '19．加计扣除（填附表五）', 'jjkcTfbw', (4,)),
    (40, '20．其他', 'qtKc', (1, 2, 3, 4)),
    (41, '三、资产类调整项目', 'zcltzxm', (3, 4)),
    (42, '1．财产损失', 'ccss', (1, 2, 3, 4)),
    (43, '2．固定资产折旧（填写附表九）', 'gdzczjTfbj', (3, 4)),
    (44, '3．生产性生物资产折旧（填写附表九）', 'scxswZczjTfbj', (3, 4)),
    (45, '4．长期待摊费用的摊销（填写附表九）', 'cqdtfytxTfbj', (3, 4)),
    (46, '5．无形资产摊销（填写附表九）', 'wxzctxTfbj', (3, 4)),
    (47, '6．投资转让、处置所得（填写附表十一）', 'tzzrCzsdTfbsy', (3, 4)),
    (48, '7．油气勘探投资（填写附表九）', 'yqkttz', (3, 4)),
    (49, '8．油气开发投资（填写附表九）', 'yqkftz', (3, 4)),
    (50, '9．其他', 'qtZc', (1, 2, 3, 4)),
    (51, '四、准备金调整项目（填写附表十）', 'zbjtzxmTfbs', (3, 4)),
    (52, '五、房地产企业预售收入计算的预计利润', 'fdcqyysSrjsYjlr', (3, 4)),
    (53, '六、特别纳税调整应税所得', 'tbnstzyssd', (3,)),
    (54, '七、其他', 'qt', (3, 4)),
    (55, '合计', 'hj', (3, 4)),
]
A0300_GROUPS = ["zzje", "ssje", "tzje", "tjje"]

# Tax incentive schedules A0500 and B0100: line, caption, element; line n in row n + 4, column C.
INCENTIVE_LINES = [
    (1, '一、免税收入（2+3+4+5）', 'mssr'),
    (2, '1、国债利息收入', 'gzlxsr'),
    (3, '2、符合条件的居民企业之间的股息、红利等权益性投资收益', 'qyxtzsy'),
    (4, '3、符合条件的非营利组织的收入', 'fylzzsr'),
    (5, '4、其他', 'qtMssr'),
    (6, '二、减计收入（7+8）', 'jjsr'),
    (7, '1、企业综合利用资源,生产符合国家产业政策规定的产品所取得的收入', 'fhcyzcsr'),
    (8, '2、其他', 'qtJjsr'),
    (9, '三、加计扣除额合计（10+11+12+13）', 'jjkcehj'),
    (10, '1、开发新技术、新产品、新工艺发生的研究开发费用', 'yjkffy'),
    (11, '2、安置残疾人员所支付的工资', 'azcjgz'),
    (12, '3、国家鼓励安置的其他就业人员支付的工资', 'azqtgz'),
    (13, '4、其他', 'qtJjkc'),
    (14, '四、减免所得额合计（15+25+29+30+31+32）', 'jmsdehj'),
    (15, '（一）免税所得（16+17+…24）', 'mssd'),
    (16, '1、蔬菜、谷物、薯类、油料、豆类、棉花、麻类、糖料、水果、坚果的种植', 'scddzz'),
    (17, '2、农作物新品种的选育', 'nzwxpzxy'),
    (18, '3、中药材的种植', 'zyczz'),
    (19, '4、林木的培育和种植', 'lmpyzz'),
    (20, '5、牲畜、家禽的饲养', 'scjqsy'),
    (21, '6、林产品的采集', 'lcpcj'),
    (22, '7、灌溉、农产品初加工、兽医、农技推广、农机作业和维修等农、林、牧、渔服务业项目', 'ggdNlmyxm'),
    (23, '8、远洋捕捞', 'yybl'),
    (24, '9、其他', 'qtMssd'),
    (25, '（二）减税所得（26+27+28）', 'jssd'),
    (26, '1、花卉、茶以及其他饮料作物和香料作物的种植', 'ylxlzwzz'),
    (27, '2、海水养殖、内陆养殖', 'hsnlyz'),
    (28, '3、其他', 'qtJssd'),
    (29, '（三）从事国家重点扶持的公共基础设施项目投资经营的所得', 'zdfcJcssSd'),
    (30, '（四）从事符合条件的环境保护、节能节水项目的所得', 'hbjnjssd'),
    (31, '（五）符合条件的技术转让所得', 'jszrsd'),
    (32, '（六）其他', 'qtJmsde'),
    (33, '五、减免税合计（34+35+36+37+38）', 'jmshj'),
    (34, '（一）符合条件的小型微利企业', 'xxwlqy'),
    (35, '（二）国家需要重点扶持的高新技术企业', 'gxjsqy'),
    (36, '（三）民族自治地方的企业应缴纳的企业所得税中属于地方分享的部分', 'mzzzSydffx'),
    (37, '（四）过渡期税收优惠', 'gdqssyh'),
    (38, '（五）其他', 'qtJmsds'),
    (39, '六、创业投资企业抵扣的应纳税所得额', 'cytzdkYnssde'),
    (40, '七、抵免所得税额合计（41+42+43+44）', 'dmsdsehj'),
    (41, '（一）企业购置用于环境保护专用设备的投资额抵免的税额', 'hjbhTzedmse'),
    (42, '（二）企业购置用于节能节水专用设备的投资额抵免的税额', 'jnjsTzedmse'),
    (43, '（三）企业购置用于安全生产专用设备的投资额抵免的税额', 'aqscTzedmse'),
    (44, '（四）其他', 'qtDmsds'),
    (45, '企业从业人数（全年平均人数）', 'qycyrsQnpj'),
    (46, '资产总额（全年平均数）', 'zczeQnpj'),
    (47, '所属行业（\u3000工业企业\u3000\u3000其他企业\u3000）', 'sshyGyQt'),
]
INCENTIVE_TEXT_LINES = (45, 47)
INCENTIVE_SUMS = (1, 6, 9, 14, 15, 25, 33, 40)

# B-class main form: line, caption; line n in row n + 6, the value in column G.
B0000_LINES = [
    (1, '收入总额'),
    (2, '税务机关核定的应税所得率（%）'),
    (3, '应纳税所得额（1行×2行）'),
    (4, '成本费用总额'),
    (5, '税务机关核定的应税所得率（%）'),
    (6, '应纳税所得额〔4行÷（1－5行）×5行〕'),
    (7, '经费支出总额'),
    (8, '税务机关核定的应税所得率（ %）'),
    (9, '换算的收入额〔7行÷（1－8行）〕'),
    (10, '应纳税所得额（8行×9行）'),
    (11, '税率（25%）'),
    (12, '应纳所得税额（3行×11行或6行×11行或10行×11行）'),
    (13, '减免所得税额'),
    (14, '已预缴所得税额'),
    (15, '应补（退）所得税额（12行－13行－14行）'),
]
B0000_METHODS = {7: "按收入总额核定应纳税所得额", 10: "按成本费用核定应纳税所得额", 13: "按经费支出换算应纳税所得额"}

B0000_LEAVES = [("ynssdeAsrze/srze", 7), ("ynssdeAsrze/swjghdYssdl", 8), ("ynssdeAsrze/ynssde", 9),
                ("ynssdeAcbfy/cbfyze", 10), ("ynssdeAcbfy/swjghdYssdl", 11), ("ynssdeAcbfy/ynssde", 12),
                ("ynssdeAjfzc/jfzcze", 13), ("ynssdeAjfzc/swjghdYssdl", 14), ("ynssdeAjfzc/hssre", 15),
                ("ynssdeAjfzc/ynssde", 16), ("ynsdseSysl", 17), ("ynsdse", 18), ("ynsdseJmsdse", 19),
                ("ybtsdseYyjsdse", 20), ("ybtsdse", 21)]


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


def sheet(code, name):
    if code == "HIS_I":
        return his_i_sheet(name)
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
    if code == "B0000":
        rows.append({"row": 6, "style": "head", "cells": ["项目", None, "行次及项目", None, None, None, "金额"]})
        t["columns"] = {"A": 14, "B": 26, "C": 44, "D:F": 4, "G": 18}
        t["freeze"] = {"rows": 6, "cols": 0}
        for line, caption in B0000_LINES:
            row = line + 6
            value = 0.25 if line == 11 else 0
            rows.append({"row": row, "style": "grid",
                         "cells": [None, B0000_METHODS.get(row), "%d．%s" % (line, caption), None, None, None,
                                   {"v": value, "style": "money"}]})
    if code == "A0300":
        rows.append({"row": 5, "style": "head", "cells": ["行次", None, "项目", "账载金额", "税收金额", "调增金额", "调减金额"]})
        t["columns"] = {"A": 6, "B": 2, "C": 50, "D:G": 16}
        t["freeze"] = {"rows": 5, "cols": 3}
        for line, caption, _, _ in A0300_LINES:
            rows.append({"row": line + 5, "style": "grid",
                         "cells": [line, None, caption] + [{"v": 0, "style": "money"} for _ in range(4)]})
    if code in ("A0500", "B0100"):
        rows.append({"row": 4, "style": "head", "cells": ["行次", "项　　　　目", "金额"]})
        t["columns"] = {"A": 6, "B": 60, "C": 18}
        t["freeze"] = {"rows": 4, "cols": 2}
        for line, caption, _ in INCENTIVE_LINES:
            value = "" if line in INCENTIVE_TEXT_LINES else 0
            rows.append({"row": line + 4, "style": "grid",
                         "cells": [line, caption, {"v": value, "style": "money"}]})
    return t


def incentive_body(element, code):
    out = ['\t\t<%s id="%s" cell="C5">' % (element, code)]
    for line, _, leaf in INCENTIVE_LINES:
        kind = ' type="string"' if line in INCENTIVE_TEXT_LINES else ""
        out.append("\t\t\t<%s%s>C%d</%s>" % (leaf, kind, line + 4, leaf))
    out.append("\t\t</%s>" % element)
    return out


def a0300_body():
    out = ['\t\t<sbbQysds2008NdAFb03 id="A0300" cell="D6">']
    for column, group in enumerate(A0300_GROUPS, start=1):
        out.append("\t\t\t<%s>" % group)
        for line, _, leaf, columns in A0300_LINES:
            if column in columns:
                out.append("\t\t\t\t<%s>%s%d</%s>" % (leaf, "DEFG"[column - 1], line + 5, leaf))
        out.append("\t\t\t</%s>" % group)
    out.append("\t\t</sbbQysds2008NdAFb03>")
    return out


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


def message(name, encoding, jbr, body, extra):
    out = ['<?xml version="1.0" encoding="%s"?>' % encoding,
           '<taxML name="%s" version="1.0">' % name]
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
                 ("A0600", "sbbQysds2008NdAFb06", ""),
                 ("A0700", "sbbQysds2008NdAFb07", "C7"), ("A0800", "sbbQysds2008NdAFb08", "C5"),
                 ("A0900", "sbbQysds2008NdAFb09", "C7"), ("A1000", "sbbQysds2008NdAFb10", "C6"),
                 ("A1100", "sbbQysds2008NdAFb11", "")]
    for code, element, cell in schedules:
        if code == "A0300":
            out += a0300_body()
            continue
        out.append('\t\t<%s id="%s" cell="%s"></%s>' % (element, code, cell, element))
        if code == "A0400":
            out += incentive_body("sbbQysds2008NdAFb05", "A0500")
    return out


def b0000_body():
    out = ['\t\t<zb id="B0000" cell="G7">']
    open_group = None
    for path, row in B0000_LEAVES:
        parts = path.split("/")
        group = parts[0] if len(parts) == 2 else None
        if group != open_group:
            if open_group:
                out.append("\t\t\t</%s>" % open_group)
            if group:
                out.append("\t\t\t<%s>" % group)
            open_group = group
        leaf = parts[-1]
        out.append("%s<%s>G%d</%s>" % ("\t\t\t\t" if group else "\t\t\t", leaf, row, leaf))
    if open_group:
        out.append("\t\t\t</%s>" % open_group)
    out.append("\t\t</zb>")
    out += incentive_body("fb1", "B0100")
    return out


def acc_body():
    names = ["fm"] + ["fb%d" % i for i in range(1, 10)]
    return ['\t\t<%s id="%s"></%s>' % (n, c, n) for n, (c, _) in zip(names, REPORTS[20:30])]


DESCRIBED = {name[:-5] for name in os.listdir("../forms") if name.endswith(".form")}
# Templates written by hand.
HANDWRITTEN = {"EINFO"}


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
        if code in DESCRIBED or code in HANDWRITTEN:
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
        for code in msgs:
            f.write("  <file alias=\"XML/%s\">templates/XML/%s.xml</file>\n" % (code, code))
        for code in sorted(DESCRIBED):
            f.write("  <file alias=\"forms/%s.form\">forms/%s.form</file>\n" % (code, code))
        for icon in sorted(os.listdir("../icons")):
            f.write("  <file alias=\"icons/%s\">icons/%s</file>\n" % (icon, icon))
        f.write("</qresource>\n</RCC>\n")


main()
