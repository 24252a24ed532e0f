"""Reads a spreadsheet file with a reader we did not write and prints what it found as JSON,
so the writer tests can compare it with the workbook they wrote.

    read_workbook.py xlsx|xls|ods FILE

Output: {"sheets": [{"name", "cells": [[row, column, value]], "merges": [[r0, c0, r1, c1]],
"widths": {column: points}, "heights": {row: points}, "fills": [[row, column, "RRGGBB"]],
"bold": [[row, column]], "borders": [[row, column, "LTRB"]]}]}; rows and columns from 0,
merge bounds inclusive, texts with "\n" line breaks, numbers as numbers.
"""

import json
import re
import sys
import zipfile


def points_from_characters(characters):
    # A width in characters of the default font's digit (7 pixels of Arial 10 at 96 dpi), padding
    # included as the files store it, turned into pixels and the pixels into points.
    pixels = round(characters * 7)
    return pixels * 0.75


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils import column_index_from_string

    book = openpyxl.load_workbook(path)
    # The full load drops values under merges; the streaming one keeps every cell as stored.
    values = openpyxl.load_workbook(path, read_only=True)
    sheets = []
    for ws, stored in zip(book.worksheets, values.worksheets):
        sheet = {"name": ws.title, "cells": [], "merges": [], "widths": {}, "heights": {},
                 "fills": [], "bold": [], "borders": []}
        for r, row in enumerate(stored.iter_rows(values_only=True)):
            for c, value in enumerate(row):
                if value is not None:
                    sheet["cells"].append([r, c, value])
        for row in ws.iter_rows():
            for cell in row:
                r, c = cell.row - 1, cell.column - 1
                fill = cell.fill
                if fill is not None and fill.fill_type == "solid":
                    sheet["fills"].append([r, c, str(fill.fgColor.rgb)[-6:].upper()])
                if cell.font is not None and cell.font.b:
                    sheet["bold"].append([r, c])
                sides = "".join(letter for letter, side in (("L", cell.border.left), ("T", cell.border.top),
                                                            ("R", cell.border.right), ("B", cell.border.bottom))
                                if side is not None and side.style is not None)
                if sides:
                    sheet["borders"].append([r, c, sides])
        for merged in ws.merged_cells.ranges:
            sheet["merges"].append([merged.min_row - 1, merged.min_col - 1, merged.max_row - 1, merged.max_col - 1])
        for letter, dimension in ws.column_dimensions.items():
            if dimension.width:
                first = column_index_from_string(letter) - 1
                last = (dimension.max or first + 1) - 1
                for column in range(max(first, (dimension.min or first + 1) - 1), last + 1):
                    sheet["widths"][column] = points_from_characters(dimension.width)
        for index, dimension in ws.row_dimensions.items():
            if dimension.height is not None:
                sheet["heights"][index - 1] = dimension.height
        sheets.append(sheet)
    return sheets


def read_xls(path):
    import xlrd

    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = []
    for ws in book.sheets():
        sheet = {"name": ws.name, "cells": [], "merges": [], "widths": {}, "heights": {},
                 "fills": [], "bold": [], "borders": [], "biff": book.biff_version}
        for r in range(ws.nrows):
            for c in range(ws.ncols):
                cell = ws.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER):
                    sheet["cells"].append([r, c, cell.value])
                if not 0 <= cell.xf_index < len(book.xf_list):
                    continue  # no cell record: xlrd's default index, which need not exist
                xf = book.xf_list[cell.xf_index]
                background = xf.background
                if background.fill_pattern == 1 and book.biff_version >= 50:
                    rgb = book.colour_map.get(background.pattern_colour_index)
                    sheet["fills"].append([r, c, "%02X%02X%02X" % rgb if rgb is not None else "no colour"])
                elif background.fill_pattern != 0:
                    # The oldest version knows one grey pattern and no colours.
                    sheet["fills"].append([r, c, "shaded"])
                if book.font_list[xf.font_index].bold:
                    sheet["bold"].append([r, c])
                border = xf.border
                sides = "".join(letter for letter, style in (("L", border.left_line_style),
                                                             ("T", border.top_line_style),
                                                             ("R", border.right_line_style),
                                                             ("B", border.bottom_line_style)) if style)
                if sides:
                    sheet["borders"].append([r, c, sides])
        for rlo, rhi, clo, chi in ws.merged_cells:
            sheet["merges"].append([rlo, clo, rhi - 1, chi - 1])
        for column, info in ws.colinfo_map.items():
            sheet["widths"][column] = points_from_characters(info.width / 256)
        for row, info in ws.rowinfo_map.items():
            sheet["heights"][row] = info.height / 20
        sheets.append(sheet)
    return sheets


def read_ods(path):
    from odf.opendocument import load
    from odf.namespaces import FONS, OFFICENS, STYLENS, TABLENS, TEXTNS

    with zipfile.ZipFile(path) as archive:
        first = archive.infolist()[0]
        stored_first = first.filename == "mimetype" and first.compress_type == zipfile.ZIP_STORED
        mimetype = archive.read("mimetype").decode() if "mimetype" in archive.namelist() else ""

    document = load(path)

    def attribute(element, namespace, name):
        return element.attributes.get((namespace, name))

    # Automatic and common styles by name: their column widths, row heights and cell looks.
    styles = {}
    for root in (document.automaticstyles, document.styles):
        for style in root.childNodes:
            if style.qname != (STYLENS, "style"):
                continue
            properties = {}
            for child in style.childNodes:
                for key, value in child.attributes.items():
                    properties[key[1]] = value
            styles[attribute(style, STYLENS, "name")] = properties

    def length_points(text):
        match = re.fullmatch(r"([0-9.]+)(pt|in|cm|mm)", text or "")
        if not match:
            return None
        value, unit = float(match.group(1)), match.group(2)
        return value * {"pt": 1, "in": 72, "cm": 72 / 2.54, "mm": 72 / 25.4}[unit]

    def text_of(cell):
        paragraphs = []
        for paragraph in cell.childNodes:
            if paragraph.qname == (TEXTNS, "p"):
                paragraphs.append(paragraph_text(paragraph))
        return "\n".join(paragraphs)

    def paragraph_text(node):
        parts = []
        for child in node.childNodes:
            if child.nodeType == child.TEXT_NODE:
                parts.append(child.data)
            elif child.qname == (TEXTNS, "s"):
                parts.append(" " * int(attribute(child, TEXTNS, "c") or 1))
            elif child.qname == (TEXTNS, "tab"):
                parts.append("\t")
            elif child.qname == (TEXTNS, "line-break"):
                parts.append("\n")
            else:
                parts.append(paragraph_text(child))
        return "".join(parts)

    sheets = []
    for table in document.spreadsheet.getElementsByType(__import__("odf.table", fromlist=["Table"]).Table):
        sheet = {"name": attribute(table, TABLENS, "name"), "cells": [], "merges": [], "widths": {},
                 "heights": {}, "fills": [], "bold": [], "borders": [], "mimetypeStoredFirst": stored_first,
                 "mimetype": mimetype}
        column = 0
        row = 0
        for child in table.childNodes:
            if child.qname == (TABLENS, "table-column"):
                repeat = int(attribute(child, TABLENS, "number-columns-repeated") or 1)
                width = length_points(styles.get(attribute(child, TABLENS, "style-name"), {}).get("column-width"))
                for _ in range(repeat):
                    if width is not None:
                        sheet["widths"][column] = width
                    column += 1
            elif child.qname in ((TABLENS, "table-rows"), (TABLENS, "table-row")):
                rows = [child] if child.qname == (TABLENS, "table-row") else [
                    r for r in child.childNodes if r.qname == (TABLENS, "table-row")]
                for table_row in rows:
                    repeat = int(attribute(table_row, TABLENS, "number-rows-repeated") or 1)
                    height = length_points(
                        styles.get(attribute(table_row, TABLENS, "style-name"), {}).get("row-height"))
                    for _ in range(min(repeat, 100000)):
                        if height is not None and repeat < 1000:
                            sheet["heights"][row] = height
                        c = 0
                        for cell in table_row.childNodes:
                            cell_repeat = int(attribute(cell, TABLENS, "number-columns-repeated") or 1)
                            if repeat > 1 and cell_repeat > 1000:
                                c += cell_repeat
                                continue
                            look = styles.get(attribute(cell, TABLENS, "style-name"), {})
                            for _ in range(cell_repeat):
                                if cell.qname in ((TABLENS, "table-cell"), (TABLENS, "covered-table-cell")):
                                    kind = attribute(cell, OFFICENS, "value-type")
                                    if kind == "float":
                                        sheet["cells"].append([row, c, float(attribute(cell, OFFICENS, "value"))])
                                    elif kind == "string":
                                        sheet["cells"].append([row, c, text_of(cell)])
                                    rows_spanned = int(attribute(cell, TABLENS, "number-rows-spanned") or 1)
                                    columns_spanned = int(attribute(cell, TABLENS, "number-columns-spanned") or 1)
                                    if rows_spanned > 1 or columns_spanned > 1:
                                        sheet["merges"].append([row, c, row + rows_spanned - 1,
                                                                c + columns_spanned - 1])
                                background = look.get("background-color")
                                if background and background != "transparent":
                                    sheet["fills"].append([row, c, background.lstrip("#").upper()])
                                if look.get("font-weight") == "bold":
                                    sheet["bold"].append([row, c])
                                sides = ""
                                for letter, side in (("L", "left"), ("T", "top"), ("R", "right"), ("B", "bottom")):
                                    line = look.get("border-" + side, look.get("border", "none"))
                                    if line and line != "none":
                                        sides += letter
                                if sides:
                                    sheet["borders"].append([row, c, sides])
                                c += 1
                        row += 1
        sheets.append(sheet)
    return sheets


def main():
    kind, path = sys.argv[1], sys.argv[2]
    sheets = {"xlsx": read_xlsx, "xls": read_xls, "ods": read_ods}[kind](path)
    for sheet in sheets:
        sheet["widths"] = {str(k): v for k, v in sheet["widths"].items()}
        sheet["heights"] = {str(k): v for k, v in sheet["heights"].items()}
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
