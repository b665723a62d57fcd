"""Generator of the program-disk graphics files (font, cells, arrow, Zibo, objects)."""
