#!/usr/bin/env python3
"""Writes the sample pack's tiled map (Resources/game/map): the tileset picture, its external
tileset file and a 12 x 8 map of 32 px tiles with two layers (CSV and zlib-compressed base64,
one tile flipped) and an object group. Run from the repository root; the outputs are committed,
so this is only needed to change them."""
import base64
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sample_art import write_png, write_text  # noqa: E402

FOLDER = "Resources/game/map"
TILE = 32
MARGIN = 1
SPACING = 2
COLUMNS, ROWS = 4, 2
MAP_W, MAP_H = 12, 8
CLEAR = (0, 0, 0, 0)

# Tiles by local id (gid = id + 1); each a function of (x, y) in the tile, y down.
BROWN, CREAM = (140, 90, 50, 255), (250, 240, 200, 255)
TILES = [
    lambda x, y: (250, 220, 230, 255),  # 1 floor, light
    lambda x, y: (235, 190, 210, 255),  # 2 floor, dark
    lambda x, y: (180, 120, 200, 255),  # 3 rug
    lambda x, y: (80, 170, 90, 255),  # 4 plant
    # 5 chair: brown left half, cream top-right quarter, brown bottom-right (shows flips)
    lambda x, y: BROWN if x < TILE // 2 or y >= TILE // 2 else CREAM,
    lambda x, y: (150, 200, 240, 255),  # 6 mirror
    lambda x, y: (245, 245, 245, 255),  # 7 counter
    lambda x, y: (60, 40, 60, 255),  # 8 wall
]
FLIP_H = 0x80000000


def tileset_picture():
    width = 2 * MARGIN + COLUMNS * TILE + (COLUMNS - 1) * SPACING
    height = 2 * MARGIN + ROWS * TILE + (ROWS - 1) * SPACING
    rows = [[CLEAR] * width for _ in range(height)]
    for index, paint in enumerate(TILES):
        left = MARGIN + (index % COLUMNS) * (TILE + SPACING)
        top = MARGIN + (index // COLUMNS) * (TILE + SPACING)
        for y in range(TILE):
            for x in range(TILE):
                rows[top + y][left + x] = paint(x, y)
    return width, height, rows


def floor_layer():
    return [1 + (x + y) % 2 for y in range(MAP_H) for x in range(MAP_W)]


def decor_layer():
    cells = [0] * (MAP_W * MAP_H)

    def put(x, y, gid):
        cells[y * MAP_W + x] = gid

    for x in range(MAP_W):
        put(x, 0, 8)  # the wall along the top
    put(0, 1, 4)
    put(11, 1, 4)
    put(5, 1, 6)
    for x in range(4, 8):
        for y in (3, 4):
            put(x, y, 3)
    put(2, 6, 5)
    put(9, 6, 5 | FLIP_H)  # the right chair faces the other way
    put(6, 7, 7)
    return cells


def main():
    width, height, rows = tileset_picture()
    write_png(f"{FOLDER}/salon_tiles.png", width, height, rows)
    write_text(f"{FOLDER}/salon_tiles.tsx", f"""<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="salon" tilewidth="{TILE}" tileheight="{TILE}" spacing="{SPACING}" margin="{MARGIN}" tilecount="{COLUMNS * ROWS}" columns="{COLUMNS}">
 <image source="salon_tiles.png" width="{width}" height="{height}"/>
</tileset>
""")
    csv = ",\n".join(",".join(str(g) for g in floor_layer()[y * MAP_W:(y + 1) * MAP_W]) for y in range(MAP_H))
    packed = base64.b64encode(zlib.compress(struct.pack(f"<{MAP_W * MAP_H}I", *decor_layer()))).decode()
    write_text(f"{FOLDER}/salon_floor.tmx", f"""<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="{MAP_W}" height="{MAP_H}" tilewidth="{TILE}" tileheight="{TILE}" infinite="0">
 <properties>
  <property name="name" value="salon"/>
  <property name="version" type="int" value="1"/>
 </properties>
 <tileset firstgid="1" source="salon_tiles.tsx"/>
 <layer id="1" name="floor" width="{MAP_W}" height="{MAP_H}">
  <data encoding="csv">
{csv}
</data>
 </layer>
 <layer id="2" name="decor" width="{MAP_W}" height="{MAP_H}">
  <properties>
   <property name="walkable" type="bool" value="false"/>
  </properties>
  <data encoding="base64" compression="zlib">
   {packed}
  </data>
 </layer>
 <objectgroup id="3" name="spots">
  <object id="1" name="chair_left" x="64" y="192" width="32" height="32">
   <properties>
    <property name="seat" type="int" value="1"/>
   </properties>
  </object>
  <object id="2" name="door" type="exit" x="352" y="0" width="32" height="32">
   <properties>
    <property name="target" value="home"/>
   </properties>
  </object>
 </objectgroup>
</map>
""")


if __name__ == "__main__":
    main()
