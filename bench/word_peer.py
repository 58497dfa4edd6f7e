#!/usr/bin/python3
# The peer of the word-processing benchmark: python-docx and lxml fill the
# letter model as the engine does (a new document from the template, the
# header bookmarks typed, rows added to the detail table, saved after each
# row), timed inside this process. Also reads a letter back for the checks
# both sides must pass.
#
#   word_peer.py fill MODEL OUTFOLDER LETTERS ROWS   -> {"ms": ..., "saves": ...}
#   word_peer.py letters LISTING MODEL OUTFOLDER        -> {"ms": ..., "saves": ...}
#   word_peer.py read LETTER                         -> {"header": ..., "rows": [[...]]}
#
# "letters" writes the letters that LISTING (JSON) describes: for each, its file
# name, its header bookmarks with their texts, and the cells of its rows.
import copy
import io
import json
import sys
import time
import zipfile

import docx
from docx.oxml.ns import qn
from lxml import etree

TEMPLATE = b"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"
DOCUMENT = b"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"
XML_SPACE = "{http://www.w3.org/XML/1998/namespace}space"
HEADER = ["CODCLI", "RS", "ADR1", "ADR2", "ADR3", "CONTACT", "TEL", "FAX", "DATIMPR"]


def new_from_template(path):
    # python-docx opens documents only: the template's main part becomes one.
    out = io.BytesIO()
    with zipfile.ZipFile(path) as src, zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            data = src.read(item.filename)
            if item.filename == "[Content_Types].xml":
                data = data.replace(TEMPLATE, DOCUMENT)
            dst.writestr(item, data)
    out.seek(0)
    return docx.Document(out)


def text_parts(doc):
    return [doc.part.element] + [p.element for p in doc.part.package.iter_parts()
                                 if str(p.partname).startswith("/word/header")]


def bookmark(doc, name):
    for root in text_parts(doc):
        for b in root.iter(qn("w:bookmarkStart")):
            if b.get(qn("w:name")).upper() == name:
                return b
    return None


def run(text, rpr=None):
    r = etree.Element(qn("w:r"))
    if rpr is not None:
        r.append(copy.deepcopy(rpr))
    t = etree.SubElement(r, qn("w:t"))
    t.text = text
    t.set(XML_SPACE, "preserve")
    return r


def type_at(start, text):
    start.addnext(run(text))


def new_row(model):
    tr = copy.deepcopy(model)
    for tag in ("w:bookmarkStart", "w:bookmarkEnd"):
        for b in list(tr.iter(qn(tag))):
            b.getparent().remove(b)
    trpr = tr.find(qn("w:trPr"))
    if trpr is not None and trpr.find(qn("w:tblHeader")) is not None:
        trpr.remove(trpr.find(qn("w:tblHeader")))
    for tc in tr.iter(qn("w:tc")):
        ps = tc.findall(qn("w:p"))
        for p in ps[1:]:
            tc.remove(p)
        for child in list(ps[0]):
            if child.tag != qn("w:pPr"):
                ps[0].remove(child)
    return tr


def fill(model, folder, letters, rows):
    saves = 0
    begin = time.perf_counter()
    for n in range(letters):
        doc = new_from_template(model)
        code = "C%05d" % n
        for name in HEADER:
            type_at(bookmark(doc, name), code if name == "CODCLI" else "valeur " + name)
        model_row = bookmark(doc, "IMMAT").getparent().getparent().getparent()
        last = model_row
        for r in range(rows):
            tr = new_row(model_row)
            for i, tc in enumerate(tr.iter(qn("w:tc"))):
                tc.find(qn("w:p")).append(run("%s-%d-%d" % (code, r, i)))
            last.addnext(tr)
            last = tr
            doc.save("%s/%s.RVE" % (folder, code))
            saves += 1
    return {"ms": (time.perf_counter() - begin) * 1000.0, "saves": saves}


def letters(listing, model, folder):
    with open(listing, encoding="utf-8") as f:
        wanted = json.load(f)
    saves = 0
    begin = time.perf_counter()
    for letter in wanted:
        doc = new_from_template(model)
        for name, text in letter["header"]:
            b = bookmark(doc, name)
            if b is not None:
                type_at(b, text)
        model_row = bookmark(doc, "IMMAT").getparent().getparent().getparent()
        last = model_row
        for cells in letter["rows"]:
            tr = new_row(model_row)
            for tc, text in zip(tr.iter(qn("w:tc")), cells):
                tc.find(qn("w:p")).append(run(text))
            last.addnext(tr)
            last = tr
            doc.save("%s/%s.RVE" % (folder, letter["file"]))
            saves += 1
    return {"ms": (time.perf_counter() - begin) * 1000.0, "saves": saves}


def read(letter):
    d = docx.Document(letter)
    return {"header": "\n".join(p.text for p in d.sections[0].header.paragraphs),
            "rows": [[c.text for c in r.cells] for r in d.tables[0].rows]}


if __name__ == "__main__":
    if sys.argv[1] == "fill":
        print(json.dumps(fill(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))))
    elif sys.argv[1] == "letters":
        print(json.dumps(letters(sys.argv[2], sys.argv[3], sys.argv[4])))
    else:
        print(json.dumps(read(sys.argv[2])))
