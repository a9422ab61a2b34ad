#pragma once
// Every configuration table of the game, and the operations on all of them at once.
#include "config/ChapterTables.h"
#include "config/ContestTables.h"
#include "config/GoodsTables.h"
#include "config/GuideTables.h"
#include "config/NailDesignTables.h"
#include "config/ProgressTables.h"
#include "config/SoundTemplate.h"
#include "config/StoreTables.h"
#include "config/TextTables.h"

class ConfigTables {
public:
    // Runs InitData() of every table.
    static void loadAll();
    // Releases every table.
    static void releaseAll();
    // Releases the tables that a hot update may replace, so that they are read again from
    // the new files on next use: every table but AttributeColor, Gift and PackageTemplate.
    static void releaseAfterHotUpdate();
};
