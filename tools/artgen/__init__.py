# SPDX-License-Identifier: GPL-3.0-or-later
"""Generator of the program-disk graphics files (font, cells, arrow, Zibo, objects)."""
