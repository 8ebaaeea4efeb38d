#!/usr/bin/env python3
"""Writes the committed assets of the 2004 return plug-in: its icons and, for every report, a
template holding the report's title until the report's schedule brings its own layout, and the
resource list fgn2004.qrc. Run from the repository root."""
import json
import os
import re

ROOT = 'src/returns/fgn2004'
names = re.findall(r'\{"(\w{5})", u"([^"]*)"\}', open(os.path.join(ROOT, 'FgnConst.cpp'), encoding='utf-8').read())
assert len(names) == 80, len(names)

os.makedirs(os.path.join(ROOT, 'icons'), exist_ok=True)
icons = ['X2000%d' % i for i in range(5)] + ['X%d' % n for n in range(30000, 30030)]
for name in icons:
    label = name[-2:]
    with open(os.path.join(ROOT, 'icons', name + '.svg'), 'w', encoding='utf-8') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
                '<rect x="2" y="2" width="28" height="28" rx="4" fill="#2f7d4a"/>'
                '<text x="16" y="22" font-size="13" text-anchor="middle" fill="#ffffff">%s</text></svg>\n' % label)

os.makedirs(os.path.join(ROOT, 'templates'), exist_ok=True)
for code, title in names:
    template = {
        'format': 1, 'code': code, 'title': title + '.Report',
        'columns': {'A': 4, 'B': 60},
        'styles': {'title': {'align': 'center', 'font': {'bold': True, 'size': 14}}},
        'rows': [{'row': 1, 'height': 30, 'style': 'title', 'cells': [None, {'v': title}]}],
        'print': {'fitWidth': 1, 'fitHeight': 0},
    }
    with open(os.path.join(ROOT, 'templates', code + '.json'), 'w', encoding='utf-8') as f:
        json.dump(template, f, ensure_ascii=False, separators=(',', ':'))
        f.write('\n')

with open(os.path.join(ROOT, 'fgn2004.qrc'), 'w', encoding='utf-8') as f:
    f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/fgn2004">\n')
    for name in icons:
        f.write('  <file alias="icons/%s.svg">icons/%s.svg</file>\n' % (name, name))
    for code, _ in names:
        for kind in ('F1BOOK', 'M1BOOK'):
            f.write('  <file alias="%s/%s.json">templates/%s.json</file>\n' % (kind, code, code))
    f.write('</qresource>\n</RCC>\n')
