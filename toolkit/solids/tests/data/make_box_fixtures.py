#!/usr/bin/python3
"""Writes box_400.sat and box_600.sat beside this script: ezdxf's body of a unit cube,
exported as SAT 700 and turned into versions 400 and 600 by sat_downconvert.py.

    /usr/bin/python3 make_box_fixtures.py
"""
import os
import re

from ezdxf.acis import api as acis
from ezdxf.render import forms

from sat_downconvert import convert

here = os.path.dirname(os.path.abspath(__file__))
text = "\n".join(acis.export_sat([acis.body_from_mesh(forms.cube())], version=700))
# A fixed date keeps the files the same on every run.
text = re.sub(r"@24 \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}", "@24 Mon Dec 14 08:00:00 2026", text)
for version in (400, 600):
    with open(os.path.join(here, f"box_{version}.sat"), "w") as out:
        out.write(convert(text, version))
