#!/usr/bin/env python3
"""Writes the committed assets of the 2004 return plug-in: its icons, for every report without a
form description a template holding the report's title until its schedule brings its own layout,
and the resource list fgn2004.qrc. A template that holds more than the title row is the layout of a
report class of its own and is kept. Run from the repository root, after make_statements.py; then
run formgen, which writes the templates and cell hints of the described forms (docs/ARCHITECTURE.md, "How to add a 2004
schedule").

Resources listed:
  forms/<code>.form          the form descriptions
  F1BOOK/<code>.json         the declaration view: templates/F1BOOK/<code>.json
  M1BOOK/<code>.json         the audit view: templates/M1BOOK/<code>.json, else the declaration view
  CELLHINT/<name>            templates/CELLHINT/* (written by formgen) and help/CELLHINT/*
  HTML/<name>                help/HTML/* (the filling notes, <code>.HTM)
  MEASURED/<code>            templates/MEASURED/* (the amounts a statement measures otherwise than in
                             money, written by make_statements.py)
"""
import json
import os
import re

ROOT = 'src/returns/fgn2004'
names = re.findall(r'\{"(\w{5})", u"([^"]*)"\}', open(os.path.join(ROOT, 'FgnConst.cpp'), encoding='utf-8').read())
assert len(names) == 80, len(names)


def files(folder):
    path = os.path.join(ROOT, folder)
    return sorted(f for f in os.listdir(path) if os.path.isfile(os.path.join(path, f))) if os.path.isdir(path) else []


described = {f[:-5] for f in files('forms') if f.endswith('.form')}
# The statements' templates are written by make_statements.py from their line lists.
authored = {f[:-4] for f in files('statements') if f.endswith('.txt')}
# The cover's template is written by hand.
authored.add('EINFO')
# The filing records' templates are written by make_filing_records.py.
authored.update('S%04d' % n for n in range(1, 16))

os.makedirs(os.path.join(ROOT, 'icons'), exist_ok=True)
icons = ['X2000%d' % i for i in range(5)] + ['X%d' % n for n in range(30000, 30030)]
for name in icons:
    label = name[-2:]
    with open(os.path.join(ROOT, 'icons', name + '.svg'), 'w', encoding='utf-8') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">'
                '<rect x="2" y="2" width="28" height="28" rx="4" fill="#2f7d4a"/>'
                '<text x="16" y="22" font-size="13" text-anchor="middle" fill="#ffffff">%s</text></svg>\n' % label)

os.makedirs(os.path.join(ROOT, 'templates', 'F1BOOK'), exist_ok=True)
for code, title in names:
    target = os.path.join(ROOT, 'templates', 'F1BOOK', code + '.json')
    if code in described or code in authored:
        continue  # formgen or make_statements.py writes it
    if os.path.exists(target) and len(json.load(open(target, encoding='utf-8'))['rows']) > 1:
        continue  # a report class's own layout, written by hand
    template = {
        'format': 1, 'code': code, 'title': title + '.Report',
        'columns': {'A': 4, 'B': 60},
        'styles': {'title': {'align': 'center', 'font': {'bold': True, 'size': 14}}},
        'rows': [{'row': 1, 'height': 30, 'style': 'title', 'cells': [None, {'v': title}]}],
        'print': {'fitWidth': 1, 'fitHeight': 0},
    }
    with open(target, 'w', encoding='utf-8') as f:
        json.dump(template, f, ensure_ascii=False, separators=(',', ':'))
        f.write('\n')

audit = {f[:-5] for f in files(os.path.join('templates', 'M1BOOK')) if f.endswith('.json')}
with open(os.path.join(ROOT, 'fgn2004.qrc'), 'w', encoding='utf-8') as f:
    f.write('<!DOCTYPE RCC><RCC version="1.0">\n<qresource prefix="/fgn2004">\n')
    for name in icons:
        f.write('  <file alias="icons/%s.svg">icons/%s.svg</file>\n' % (name, name))
    for code in sorted(described):
        f.write('  <file alias="forms/%s.form">forms/%s.form</file>\n' % (code, code))
    for code, _ in names:
        f.write('  <file alias="F1BOOK/%s.json">templates/F1BOOK/%s.json</file>\n' % (code, code))
        view = 'M1BOOK' if code in audit else 'F1BOOK'
        f.write('  <file alias="M1BOOK/%s.json">templates/%s/%s.json</file>\n' % (code, view, code))
    for folder, kind in ((os.path.join('templates', 'CELLHINT'), 'CELLHINT'), (os.path.join('help', 'CELLHINT'), 'CELLHINT'),
                         (os.path.join('help', 'HTML'), 'HTML'), (os.path.join('templates', 'MEASURED'), 'MEASURED')):
        for name in files(folder):
            f.write('  <file alias="%s/%s">%s/%s</file>\n' % (kind, name, folder, name))
    f.write('</qresource>\n</RCC>\n')
