#!/usr/bin/env python3
"""The layout generator (tools/ui_to_layout.py) on small Designer files: what
it makes of each property, and that it refuses what the window layer cannot
apply instead of leaving it out.

    check_ui_to_layout.py GENERATOR
"""

import os
import subprocess
import sys
import tempfile
import unittest

GENERATOR = None

FORM = """<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>FormTest</class>
 <widget class="TFormTest" name="FormTest">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>200</height></rect></property>
  <property name="windowTitle"><string>Проба "1"</string></property>
  <property name="Left" stdset="0"><number>10</number></property>
  <property name="Top" stdset="0"><number>20</number></property>
  {window}
  <widget class="QGroupBox" name="GroupBox1">
   <property name="geometry"><rect><x>8</x><y>8</y><width>150</width><height>100</height></rect></property>
   <property name="title"><string>Группа</string></property>
   <widget class="QRadioButton" name="RadioButton1">
    <property name="geometry"><rect><x>8</x><y>24</y><width>100</width><height>25</height></rect></property>
    <property name="text"><string>Один</string></property>
   </widget>
   <widget class="QRadioButton" name="RadioButton2">
    <property name="geometry"><rect><x>8</x><y>56</y><width>100</width><height>25</height></rect></property>
    <property name="text"><string>Два</string></property>
    <property name="checked"><bool>true</bool></property>
   </widget>
  </widget>
  <widget class="QLabel" name="Label1">
   <property name="geometry"><rect><x>170</x><y>8</y><width>60</width><height>13</height></rect></property>
   <property name="text"><string>Поле:</string></property>
   <property name="buddy"><cstring>EditIn</cstring></property>
   <property name="AutoSize" stdset="0"><bool>true</bool></property>
  </widget>
  <widget class="{edit_class}" name="EditIn">
   <property name="geometry"><rect><x>170</x><y>30</y><width>100</width><height>21</height></rect></property>
  </widget>
  <widget class="QPushButton" name="ButtonGo">
   <property name="geometry"><rect><x>170</x><y>60</y><width>75</width><height>25</height></rect></property>
   <property name="text"><string>Пуск</string></property>
  </widget>
 </widget>
 <tabstops>
  <tabstop>ButtonGo</tabstop>
  <tabstop>RadioButton2</tabstop>
  <tabstop>RadioButton1</tabstop>
  {tabstop}
 </tabstops>
 <connections>
  <connection><sender>ButtonGo</sender><signal>{click_signal}</signal><receiver>FormTest</receiver><slot>ButtonGoClick()</slot></connection>
  <connection><sender>EditIn</sender><signal>textChanged(QString)</signal><receiver>FormTest</receiver><slot>EditInChange()</slot></connection>
  <connection><sender>FormTest</sender><signal>Create()</signal><receiver>FormTest</receiver><slot>FormCreate()</slot></connection>
 </connections>
</ui>
"""

SIZEABLE = """<property name="BorderStyle" stdset="0"><string>bsSizeable</string></property>"""


def form(window=SIZEABLE, edit_class="TEdit", tabstop="<tabstop>EditIn</tabstop>", click_signal="clicked()"):
    return FORM.format(window=window, edit_class=edit_class, tabstop=tabstop, click_signal=click_signal)


def generate(text):
    """The generator's exit status, its table and what it said."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "FormTest.ui")
        table = os.path.join(folder, "FormTestLayout.cpp")
        with open(source, "w", encoding="utf-8") as out:
            out.write(text)
        run = subprocess.run([sys.executable, GENERATOR, source, table], capture_output=True, text=True,
                             stdin=subprocess.DEVNULL)
        made = ""
        if os.path.exists(table):
            with open(table, encoding="utf-8") as written:
                made = written.read()
        return run.returncode, made, run.stderr


def row(table, name):
    """The table's row of the control of that name."""
    return next(line.strip() for line in table.splitlines()
                if line.strip().startswith("{TControlKind") and line.split('"')[1] == name)


class Table(unittest.TestCase):
    def setUp(self):
        status, self.table, said = generate(form())
        self.assertEqual(status, 0, said)

    def test_window(self):
        self.assertIn('const TFormLayout FormTestLayout = {"FormTest", u"Проба \\"1\\"", 10, 20, 300, 200, 0, 0, '
                      'TBorderStyle::bsSizeable, "FormCreate", controls, 6};', self.table)

    def test_controls_in_the_files_order_a_group_before_what_it_holds(self):
        names = [line.split('"')[1] for line in self.table.splitlines() if line.strip().startswith("{TControlKind")]
        self.assertEqual(names, ["GroupBox1", "RadioButton1", "RadioButton2", "Label1", "EditIn", "ButtonGo"])

    def test_each_control_row(self):
        cases = {
            "GroupBox1": '{TControlKind::GroupBox, "GroupBox1", nullptr, 8, 8, 150, 100, u"Группа", 1, '
                         'false, false, false, nullptr, nullptr, nullptr},',
            "RadioButton1": '{TControlKind::RadioButton, "RadioButton1", "GroupBox1", 8, 24, 100, 25, u"Один", 1, '
                            'false, false, false, nullptr, nullptr, nullptr},',
            "RadioButton2": '{TControlKind::RadioButton, "RadioButton2", "GroupBox1", 8, 56, 100, 25, u"Два", 0, '
                            'false, false, true, nullptr, nullptr, nullptr},',
            "Label1": '{TControlKind::Label, "Label1", nullptr, 170, 8, 60, 13, u"Поле:", -1, '
                      'true, false, false, nullptr, nullptr, "EditIn"},',
            "EditIn": '{TControlKind::Edit, "EditIn", nullptr, 170, 30, 100, 21, u"", 2, '
                      'false, false, false, nullptr, "EditInChange", nullptr},',
            "ButtonGo": '{TControlKind::Button, "ButtonGo", nullptr, 170, 60, 75, 25, u"Пуск", 0, '
                        'false, false, false, "ButtonGoClick", nullptr, nullptr},',
        }
        for name, expected in cases.items():
            with self.subTest(control=name):
                self.assertEqual(row(self.table, name), expected)

    def test_outer_size_replaces_the_client_size(self):
        outer = SIZEABLE + ('<property name="OuterWidth" stdset="0"><number>336</number></property>'
                            '<property name="OuterHeight" stdset="0"><number>219</number></property>')
        status, table, said = generate(form(window=outer))
        self.assertEqual(status, 0, said)
        self.assertIn('10, 20, 0, 0, 336, 219, TBorderStyle::bsSizeable', table)


class Refused(unittest.TestCase):
    cases = {
        "a control of no kind the layer has": (form(edit_class="QLineEdit"), "EditIn is a QLineEdit"),
        "a signal that is no event": (form(click_signal="pressed()"), "ButtonGo.pressed() is no event"),
        "a tab stop that is no control": (form(tabstop="<tabstop>EditOut</tabstop>"), "the tab stop EditOut"),
        "an unknown frame": (form(window='<property name="BorderStyle" stdset="0"><string>bsDialog</string>'
                                         '</property>'), "unknown frame bsDialog"),
        "half an outer size": (form(window=SIZEABLE + '<property name="OuterWidth" stdset="0"><number>336</number>'
                                                      '</property>'), "only half of its outer size"),
        "not a Designer file": ("<ui><widget", ""),
    }

    def test_each(self):
        for what, (text, message) in self.cases.items():
            with self.subTest(what):
                status, table, said = generate(text)
                self.assertEqual(status, 1)
                self.assertEqual(table, "")
                self.assertIn(message, said)


if __name__ == "__main__":
    GENERATOR = sys.argv.pop(1)
    unittest.main()
