#!/usr/bin/env python3
"""Draws the IDE's 16 x 16 pictures as XPM text files: the toolbar pictures 1 to 21
(toolbar_NN.xpm) and the project tree's pictures 1 (project and group nodes) and 2 (file
nodes) (tree_N.xpm). Run it in this directory to write them again; the files are kept
in the repository so that a build needs no Python."""

PALETTE = {
    ".": "None", "k": "#000000", "w": "#FFFFFF", "o": "#808080", "l": "#C0C0C0",
    "b": "#0000FF", "n": "#000080", "r": "#FF0000", "g": "#008000", "y": "#FFFF00",
    "d": "#808000", "m": "#800080", "c": "#00FFFF",
}


class Pic:
    def __init__(self):
        self.p = [["."] * 16 for _ in range(16)]

    def dot(self, x, y, c):
        if 0 <= x < 16 and 0 <= y < 16:
            self.p[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def box(self, x0, y0, x1, y1, edge, inside=None):
        if inside:
            self.fill(x0, y0, x1, y1, inside)
        for x in range(x0, x1 + 1):
            self.dot(x, y0, edge)
            self.dot(x, y1, edge)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, edge)
            self.dot(x1, y, edge)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def ring(self, cx, cy, r, c):
        for y in range(16):
            for x in range(16):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if abs(d - r) < 0.6:
                    self.dot(x, y, c)

    def rows(self, x0, y0, art, c):
        for dy, row in enumerate(art):
            for dx, ch in enumerate(row):
                if ch == "#":
                    self.dot(x0 + dx, y0 + dy, c)

    def xpm(self, name):
        used = sorted({ch for row in self.p for ch in row})
        lines = [f'"16 16 {len(used)} 1",']
        lines += [f'"{ch} c {PALETTE[ch]}",' for ch in used]
        lines += [f'"{"".join(row)}",' for row in self.p]
        lines[-1] = lines[-1].rstrip(",")
        return f"/* XPM */\nstatic const char* {name}[] = {{\n" + "\n".join(lines) + "\n};\n"


def page(p, x0=3, y0=1, x1=12, y1=14):
    p.box(x0, y0, x1, y1, "k", "w")
    p.fill(x1 - 2, y0, x1, y0 + 2, ".")
    p.line(x1 - 3, y0, x1, y0 + 3, "k")
    p.line(x1 - 3, y0, x1 - 3, y0 + 3, "k")
    p.line(x1 - 3, y0 + 3, x1, y0 + 3, "k")


def folder(p, colour="y"):
    p.box(1, 4, 14, 13, "k", colour)
    p.box(1, 2, 6, 4, "k", colour)


def chip(p, body):
    p.box(4, 3, 11, 12, "k", body)
    for y in (4, 6, 8, 10):
        p.line(1, y, 3, y, "k")
        p.line(12, y, 14, y, "k")


def wave(p, y_low, y_high, c, x0=1, x1=14):
    level = y_low
    for x in range(x0, x1 + 1):
        if (x - x0) % 4 == 0 and x != x0:
            p.line(x, y_low, x, y_high, c)
            level = y_high if level == y_low else y_low
        p.dot(x, level, c)


def draw():
    pics = {}

    p = Pic(); page(p); pics["toolbar_01"] = p                      # New
    p = Pic(); folder(p); p.line(9, 1, 14, 1, "k"); p.line(14, 1, 14, 4, "k"); pics["toolbar_02"] = p  # Open
    p = Pic(); p.box(1, 1, 14, 14, "k", "n"); p.box(4, 1, 11, 6, "k", "w"); p.box(4, 10, 11, 14, "k", "l")
    pics["toolbar_03"] = p                                           # Save
    p = Pic(); p.box(4, 1, 11, 6, "k", "w"); p.box(1, 6, 14, 11, "k", "l"); p.box(4, 11, 11, 14, "k", "w")
    p.dot(12, 8, "g"); pics["toolbar_04"] = p                        # Print
    p = Pic(); p.line(4, 1, 9, 10, "o"); p.line(11, 1, 6, 10, "o"); p.ring(5, 12, 2, "k"); p.ring(10, 12, 2, "k")
    pics["toolbar_05"] = p                                           # Cut
    p = Pic(); page(p, 1, 1, 9, 11); page(p, 6, 4, 14, 14); pics["toolbar_06"] = p  # Copy
    p = Pic(); p.box(2, 2, 12, 14, "k", "d"); p.box(5, 1, 9, 3, "k", "l"); page(p, 7, 6, 14, 15)
    pics["toolbar_07"] = p                                           # Paste
    p = Pic(); chip(p, "k"); p.rows(6, 5, ["##.", "#.#", "#.#", "#.#", "##."], "y"); pics["toolbar_08"] = p  # DepComp
    p = Pic(); chip(p, "w"); p.rows(6, 5, ["###", ".#.", ".#.", ".#.", "###"], "b"); pics["toolbar_09"] = p  # IndepComp
    p = Pic(); p.box(0, 2, 15, 13, "k", "k"); wave(p, 10, 5, "g"); pics["toolbar_10"] = p  # DepSim
    p = Pic(); p.box(0, 2, 15, 13, "k", "w"); wave(p, 10, 5, "b"); pics["toolbar_11"] = p  # IndepSim
    p = Pic(); p.box(2, 0, 13, 15, "k", "l"); p.box(4, 2, 11, 5, "k", "c")
    for y in (7, 10, 13):
        for x in (4, 7, 10):
            p.fill(x, y, x + 1, y + 1, "k")
    pics["toolbar_12"] = p                                           # Calculator
    p = Pic(); folder(p, "c"); p.ring(10, 9, 3, "k"); p.line(12, 11, 14, 13, "k"); pics["toolbar_13"] = p  # Explorer
    p = Pic(); p.box(0, 1, 15, 14, "o", "k"); p.rows(2, 4, ["#..", ".#.", "..#", ".#.", "#.."], "w")
    p.line(6, 9, 10, 9, "w"); pics["toolbar_14"] = p                 # DOS
    p = Pic(); p.ring(4, 4, 3, "b"); p.ring(11, 11, 3, "b"); p.line(7, 5, 10, 8, "k"); p.dot(9, 8, "k")
    p.dot(10, 7, "k"); pics["toolbar_15"] = p                        # Stavex
    p = Pic(); p.line(1, 5, 5, 5, "k"); p.line(1, 10, 5, 10, "k"); p.line(5, 3, 5, 12, "k")
    p.line(5, 3, 9, 3, "k"); p.line(5, 12, 9, 12, "k"); p.ring(9, 7.5, 4.5, "k"); p.fill(0, 0, 0, 0, ".")
    p.line(13, 7, 15, 7, "k"); pics["toolbar_16"] = p                # Schematic
    p = Pic(); p.box(0, 0, 15, 15, "k", "w"); wave(p, 5, 2, "r"); wave(p, 9, 6, "g"); wave(p, 13, 10, "b")
    pics["toolbar_17"] = p                                           # Wavoria
    p = Pic(); p.box(1, 5, 14, 14, "k", "l"); p.box(4, 7, 11, 12, "k", "k"); p.line(12, 1, 12, 5, "r")
    p.line(10, 1, 14, 1, "r"); pics["toolbar_18"] = p                # Programmer
    p = Pic(); p.box(1, 2, 14, 13, "k", "w"); p.fill(2, 3, 13, 4, "n"); p.fill(4, 7, 11, 8, "o")
    p.fill(4, 10, 9, 10, "o"); pics["toolbar_19"] = p                # custom utility
    p = Pic(); p.rows(2, 3, ["#.........#", "##.......##", "#.#.....#.#", "#..#...#..#", "#...#.#...#",
                             "#....#....#", "#.........#", "#.........#", "#.........#"], "r")
    p.rows(3, 3, ["#.........#", ".#.......#.", "..........."], "."); pics["toolbar_20"] = p  # macro
    p = Pic(); p.box(1, 1, 7, 7, "k", "b"); p.box(8, 1, 14, 7, "k", "g"); p.box(1, 8, 7, 14, "k", "r")
    p.box(8, 8, 14, 14, "k", "y"); pics["toolbar_21"] = p            # tile all tools
    p = Pic(); folder(p); pics["tree_1"] = p                         # project and group nodes
    p = Pic(); page(p); p.line(5, 6, 10, 6, "o"); p.line(5, 8, 10, 8, "o"); p.line(5, 10, 10, 10, "o")
    pics["tree_2"] = p                                               # file nodes
    return pics


if __name__ == "__main__":
    for name, pic in draw().items():
        with open(name + ".xpm", "w") as out:
            out.write(pic.xpm(name))
