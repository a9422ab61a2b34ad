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

// Names a record class for a visitor: f(TableTag<Chapter>{}).
template <class T>
struct TableTag {
    using Record = T;
};

class ConfigTables {
public:
    // Runs InitData() of every table.
    static void loadAll();
    // Releases every table.
    static void releaseAll();
    // Releases the tables that a hot update may replace, so that they are read again from
    // the new files on next use: every table but AttributeColor, Gift and PackageTemplate.
    static void releaseAfterHotUpdate();

    // Calls visit(TableTag<T>{}) for every record class T.
    template <class F>
    static void forEachTable(F&& visit) {
        Replaceable::visit(visit);
        Kept::visit(visit);
    }

private:
    template <class... T>
    struct TableList {
        template <class F>
        static void visit(F& f) {
            (f(TableTag<T>{}), ...);
        }
    };
    // In the order a hot update releases them.
    using Replaceable =
        TableList<Achievement, AchievementCondition, Chapter, ChapterNode, Competition, CompetitionTemplate, Condition,
                  Dialogue, Energy, Errcode, Experience, FindDialogue, FontsTemplate, Guide, GuideStep, Help, IAP, Item,
                  ItemAddress, ItemBuy, ItemMake, MessageTemplate, NailAll, PatternTemplate, PictureAll, PictureSingle,
                  Property, SevendaySignin, SignInTemplate, Task, UnlockChapter, UnlockFuction, VoteReward,
                  SoundTemplate>;
    using Kept = TableList<AttributeColor, Gift, PackageTemplate>;
};
