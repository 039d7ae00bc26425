#!/usr/bin/env python3
"""Writes src/routesetting.ui, the routing dialog's Designer form.

The form holds a grid of 48 check boxes (six input rows by eight output
columns) that is tedious to keep by hand; this script is its source. The
.ui file is committed; rerun this after editing it:

    python3 tools/gen_routesetting_ui.py

Given a folder, it writes the form there instead.
"""
import os

from uiform import esc, layout, output_path, style, write_form

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "routesetting.ui")

LINE = "1px solid rgb(220, 220, 220)"

DIALOG_STYLE = """QDialog{
background-color: rgb(50, 55, 63);
color: rgb(255, 255, 255);
}
QLabel{
border: none;
color: rgb(220, 220, 220);
}
QCheckBox{
background: transparent;
}
QCheckBox::indicator{
width: 41px;
height: 41px;
background: transparent;
}
QCheckBox::indicator:unchecked{
border-image: url(:/File/img/Route_Unselect.png);
}
QCheckBox::indicator:unchecked:hover{
border-image: url(:/File/img/Route_Hover.png);
}
QCheckBox::indicator:checked{
border-image: url(:/File/img/Route_Select.png);
}"""

# Input labels from top to bottom (INA .. INF) and their alignment.
CENTRE = "Qt::AlignCenter"
BOTTOM = "Qt::AlignBottom|Qt::AlignHCenter"
INPUT_LABELS = [
    ("label_10", "INA", CENTRE),
    ("label_11", "INB", CENTRE),
    ("label_12", "INC", CENTRE),
    ("label_13", "IND", BOTTOM),
    ("label_15", "INE", CENTRE),
    ("label_14", "INF", BOTTOM),
]
# The rows of the inputs INA .. INF.
ROW_LAYOUTS = ["horizontalLayout_4", "horizontalLayout_5", "horizontalLayout_6",
               "horizontalLayout_8", "horizontalLayout_9", "horizontalLayout_10"]
OUTPUT_LABELS = ["label"] + ["label_%d" % n for n in range(2, 9)]


def font(family, size=None, bold=False):
    parts = "<family>%s</family>" % family
    if size:
        parts += "<pointsize>%d</pointsize>" % size
    if bold:
        parts += "<weight>75</weight><bold>true</bold>"
    return '<property name="font"><font>%s</font></property>' % parts


def margins(left, top, right, bottom):
    return "".join('<property name="%sMargin"><number>%d</number></property>' % (side, value)
                   for side, value in (("left", left), ("top", top), ("right", right), ("bottom", bottom)))


def label(name, text, props, translated=False):
    notr = "" if translated else ' notr="true"'
    return ('<widget class="QLabel" name="%s">%s<property name="text"><string%s>%s</string></property></widget>'
            % (name, "".join(props), notr, esc(text)))


def box(n):
    return ('<widget class="QCheckBox" name="checkBox_Route_%d">'
            '<property name="minimumSize"><size><width>41</width><height>25</height></size></property>'
            '<property name="maximumSize"><size><width>41</width><height>25</height></size></property>'
            '<property name="text"><string notr="true"></string></property></widget>' % n)


def spacing(n):
    return '<property name="spacing"><number>%d</number></property>' % n


def build():
    corner = label("label_IN", "输入", [
        font("Arial", 14, True),
        style("border-bottom: %s;\nborder-right: %s;" % (LINE, LINE)),
        '<property name="alignment"><set>Qt::AlignCenter</set></property>',
    ], translated=True)

    outputs = [label(name, "CH%d" % (i + 1), [
        font("Arial"),
        '<property name="maximumSize"><size><width>41</width><height>16777215</height></size></property>',
        '<property name="alignment"><set>Qt::AlignCenter</set></property>',
    ]) for i, name in enumerate(OUTPUT_LABELS)]
    header = ('<widget class="QWidget" name="widget" native="true">'
              + style("#widget{\nborder-bottom: %s;\nborder-left: %s;\n}" % (LINE, LINE))
              + layout("QVBoxLayout", "verticalLayout", [spacing(6), margins(0, 0, 0, 0)], [
                  label("label_out", "输出", [font("Arial", 14, True),
                                               '<property name="alignment"><set>Qt::AlignCenter</set></property>'],
                        translated=True),
                  layout("QHBoxLayout", "horizontalLayout", [], outputs),
              ], stretch=[1, 2])
              + "</widget>")
    first_row = layout("QHBoxLayout", "horizontalLayout_2", [spacing(0)], [corner, header], stretch=[1, 5])

    inputs = [label(name, text, [
        font("Arial", 10),
        '<property name="maximumSize"><size><width>16777215</width><height>25</height></size></property>',
        '<property name="alignment"><set>%s</set></property>' % align,
    ]) for name, text, align in INPUT_LABELS]
    input_column = ('<widget class="QWidget" name="widget_2" native="true">'
                    + style("#widget_2{\nborder-right: %s;\nborder-top: %s;\n}" % (LINE, LINE))
                    + layout("QVBoxLayout", "verticalLayout_2", [margins(0, 0, 0, 0)], inputs,
                             stretch=[1] * len(inputs))
                    + "</widget>")

    # Row of input k holds, for CH1 .. CH8, the boxes k + 1, k + 7, ..., k + 43.
    rows = [layout("QHBoxLayout", ROW_LAYOUTS[k], ['<property name="topMargin"><number>3</number></property>'],
                   [box(k + 1 + 6 * o) for o in range(8)]) for k in range(6)]
    grid = ('<widget class="QWidget" name="widget_3" native="true">'
            + style("#widget_3{\nborder-left: %s;\nborder-top: %s;\n}" % (LINE, LINE))
            + layout("QVBoxLayout", "verticalLayout_3", [spacing(9), margins(2, 0, 0, 0)], rows, stretch=[1] * 6)
            + "</widget>")
    second_row = layout("QHBoxLayout", "horizontalLayout_3", [spacing(0)], [input_column, grid], stretch=[1, 5])

    size = "<size><width>491</width><height>318</height></size>"
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!-- Written by tools/gen_routesetting_ui.py; edit the script and rerun it. -->\n'
            '<ui version="4.0">\n<class>RouteSetting</class>\n'
            '<widget class="QDialog" name="RouteSetting">'
            '<property name="geometry"><rect><x>0</x><y>0</y><width>491</width><height>318</height></rect></property>'
            '<property name="minimumSize">%s</property><property name="maximumSize">%s</property>'
            '<property name="windowTitle"><string notr="true">Dialog</string></property>' % (size, size)
            + style(DIALOG_STYLE)
            + layout("QVBoxLayout", "verticalLayout_4", [spacing(0), margins(0, 3, 0, 6)], [first_row, second_row],
                     stretch=[3, 15])
            + "</widget>\n<resources/>\n<connections/>\n</ui>\n")


if __name__ == "__main__":
    write_form(output_path(OUT), build())
