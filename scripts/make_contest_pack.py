#!/usr/bin/env python3
"""Writes the contest part of the sample pack: the Competition table (the tutorial contest,
the two summer contests and contests in every phase around the loopback server's start,
2026-01-01 00:00 UTC: two taking entries, one coming soon, two voting and 25 ended ones),
the contest pictures (list banners, hub banners, vote backgrounds, rank badges, marks) and
the layouts of the contest screens (scripts/contest_layouts.py). Run from the repository root;
the outputs are committed, so this is only needed to change them. Pure Python (zlib)."""
import datetime

from contest_layouts import layouts
from make_sample_art import coverage, rounded_rect, write_png
from make_shell_art import gradient, stamp

UI = "game/ui/UI_competition"
START = datetime.datetime(2026, 1, 1, 0)

HEADER = """<?xml version="1.0" encoding="UTF-8"?>
<!--
  Design contests. Key: the contest id. Written by scripts/make_contest_pack.py.
    name, situation, summary   shown as written (not text ids)
    date              the start: "0", or YYYYMMDDHH (or YYYYMMDD, hour 0) in UTC
    preparationTime   hours of entries from the start; VoteTime: hours of voting after that
    banner, banner2   list and hub banners; VoteBg: vote background, "%s" is 1 or 2
    ticketNum         tickets one entry costs; limitId: Condition keys ";"-separated
    tagBonus, styleBonus   the rewarded tag and style; a score of bonusPara fills their bars;
                      unworeScore: the measure of the unworn-goods bar
    enterRewardId1/enterRewardNum1, rewardIdL/rewardNumL, rewardIdM/reward1NumM, rewardIdH/rewardNumH
                      entry reward and the three rank bands: ";"-lists of goods ids and counts
    recommend         1 a recommended contest; guide: 1 the tutorial contest (never listed)
    initialScore, bonusScore, force: carried, not read
  Around the loopback server's start (2026-01-01 00:00 UTC): 301 and 302 take entries (301 until
  02:00, its votes until 04:00, before the server's day turns at 05:00), 303 opens in 36 hours,
  401 and 402 are voted on, 501 to 525 have ended (510 with an eight-digit date).
-->
<XML_TABLE>
"""

# The three rows the table began with.
FIXED = [
    dict(Key="101", name="My First Contest", situation="Show the judges your very first design.",
         summary="A practice contest: every entry wins.", date="0", preparationTime="24", VoteTime="24",
         banner=f"{UI}/banner_101.png", banner2=f"{UI}/hub_101.png", VoteBg=f"{UI}/vote_101_%s.png",
         ticketNum="0", limitId="8", initialScore="1000", tagBonus="", styleBonus="", bonusScore="0",
         bonusPara="50", unworeScore="8", enterRewardId1="1001;1006", enterRewardNum1="300;1",
         rewardIdL="1002;20701002;1001", rewardNumL="100;1;1000", rewardIdM="1002;1001", reward1NumM="50;500",
         rewardIdH="1001", rewardNumH="200", force="1", recommend="0", guide="1"),
    dict(Key="201", name="Sweet Summer", situation="A summer date by the sea: sweet and fresh nails wanted.",
         summary="Sweet styles and flowers score higher.", date="2026070100", preparationTime="168",
         VoteTime="72", banner=f"{UI}/banner_201.png", banner2=f"{UI}/hub_201.png",
         VoteBg=f"{UI}/vote_201_%s.png", ticketNum="1", limitId="4;1", initialScore="1000", tagBonus="Flower",
         styleBonus="Sweet", bonusScore="0", bonusPara="50", unworeScore="8", enterRewardId1="1001",
         enterRewardNum1="200", rewardIdL="1002;20701002;1001", rewardNumL="100;1;1000", rewardIdM="1002;1001",
         reward1NumM="50;500", rewardIdH="1001", rewardNumH="200", force="", recommend="0", guide="0"),
    dict(Key="202", name="Ocean Night Gala", situation="A gala on a ship: cool blues and pearls.",
         summary="Cool styles and ocean goods score higher.", date="2026070800", preparationTime="168",
         VoteTime="72", banner=f"{UI}/banner_202.png", banner2=f"{UI}/hub_202.png",
         VoteBg=f"{UI}/vote_202_%s.png", ticketNum="2", limitId="7", initialScore="1200", tagBonus="Ocean",
         styleBonus="Cool", bonusScore="100", bonusPara="60", unworeScore="10", enterRewardId1="1001",
         enterRewardNum1="200", rewardIdL="1002;20701002;1001", rewardNumL="100;1;1000", rewardIdM="1002;1001",
         reward1NumM="50;500", rewardIdH="1001", rewardNumH="200", force="", recommend="1", guide="0"),
]

THEMES = ["Winter Sparkle", "Ice Queen", "Spring Bloom", "Candy Pop", "Starry Night", "Autumn Leaves",
          "Golden Hour", "Velvet Rose", "Mint Breeze", "Lavender Dream"]
STYLES = ["Sweet", "Cool", "Elegant", "Fresh", "Gorgeous"]
ART = ["a", "b", "c", "d", "e"]


def row(key, name, start, prep, vote, art, ticket=1, recommend=0, limit="4", style="", tag="", date=None):
    return dict(Key=str(key), name=name, situation=f"{name}: show the judges your best {name.lower()} nails.",
                summary=f"{name}: {style or 'every'} style welcome.",
                date=date or start.strftime("%Y%m%d%H"), preparationTime=str(prep), VoteTime=str(vote),
                banner=f"{UI}/banner_{art}.png", banner2=f"{UI}/hub_{art}.png", VoteBg=f"{UI}/vote_{art}_%s.png",
                ticketNum=str(ticket), limitId=limit, initialScore="1000", tagBonus=tag, styleBonus=style,
                bonusScore="0", bonusPara="50", unworeScore="8", enterRewardId1="1001", enterRewardNum1="100",
                rewardIdL="1002;20701002;1001", rewardNumL="100;1;1000", rewardIdM="1002;1001", reward1NumM="50;500",
                rewardIdH="1001", rewardNumH="200", force="", recommend=str(recommend), guide="0")


def contest_rows():
    hour = datetime.timedelta(hours=1)
    rows = list(FIXED)
    # 301 takes entries and ends its voting before the server's first day turns (05:00 UTC), so a
    # run can enter it, vote, and see its result within that day.
    rows.append(row(301, "Winter Sparkle", START - 21 * hour, 23, 2, "a", recommend=1, limit="",
                    style="Sweet", tag="Flower"))
    rows.append(row(302, "Ice Queen", START - 12 * hour, 96, 48, "b", limit="7", style="Cool"))
    rows.append(row(303, "New Year Glow", START + 36 * hour, 72, 48, "c", limit="1", tag="Star"))
    rows.append(row(401, "Candy Pop", START - 168 * hour, 120, 96, "d", style="Sweet"))
    rows.append(row(402, "Starry Night", START - 144 * hour, 120, 72, "e", style="Elegant"))
    for i in range(25):
        key = 501 + i
        start = START - (24 * hour) * (60 - 2 * i)
        date = start.strftime("%Y%m%d") if key == 510 else None
        rows.append(row(key, f"{THEMES[i % 10]} {'I' * (1 + i // 10)}", start, 24, 24, ART[i % 5],
                        style=STYLES[i % 5], date=date))
    lines = [HEADER]
    for r in rows:
        cells = " ".join(f'{k}="{v}"' for k, v in r.items())
        lines.append(f"    <Competition {cells}/>\n")
    lines.append("</XML_TABLE>\n")
    with open("Resources/configXml/Competition.xml", "w") as out:
        out.write("".join(lines))
    return rows


PALETTE = {
    "a": ((210, 230, 255, 255), (120, 150, 230, 255)),
    "b": ((230, 245, 255, 255), (150, 200, 235, 255)),
    "c": ((255, 240, 200, 255), (240, 170, 90, 255)),
    "d": ((255, 215, 235, 255), (240, 120, 170, 255)),
    "e": ((90, 90, 160, 255), (30, 30, 80, 255)),
    "101": ((255, 235, 240, 255), (230, 150, 180, 255)),
    "201": ((255, 245, 210, 255), (250, 180, 120, 255)),
    "202": ((190, 220, 250, 255), (60, 100, 170, 255)),
}


def picture(path, w, h, art, mark=True):
    top, bottom = PALETTE[art]
    rows = gradient(w, h, top, bottom)
    if mark:
        stamp(rows, w // 10, h // 4, coverage(h // 2, h // 2, lambda x, y: (x - h / 4) ** 2 + (y - h / 4) ** 2 <= (h / 4) ** 2),
              (255, 255, 255, 200))
    write_png(f"Resources/{path}", w, h, rows)


def card(path, w, h, colour, radius=12):
    rows = [[(0, 0, 0, 0)] * w for _ in range(h)]
    stamp(rows, 0, 0, coverage(w, h, rounded_rect(w, h, radius), samples=2), colour)
    write_png(f"Resources/{path}", w, h, rows)


def contest_pictures():
    for art in PALETTE:
        picture(f"{UI}/banner_{art}.png", 640, 150, art)
        picture(f"{UI}/hub_{art}.png", 300, 130, art)
        for side in ("1", "2"):
            picture(f"{UI}/vote_{art}_{side}.png", 150, 180, art, mark=side == "1")
    picture(f"{UI}/bg_10.png", 320, 40, "c", mark=False)


def main():
    contest_rows()
    contest_pictures()
    layouts()


if __name__ == "__main__":
    main()
