#include "config/ConfigTables.h"

namespace {

template <class... T>
struct TableList {
    static void load() { (T::InitData(), ...); }
    static void release() { (ConfigDataTemplateXml<T>::Release(), ...); }
};

// In the order a hot update releases them.
using HotUpdateTables =
    TableList<Achievement, AchievementCondition, Chapter, ChapterNode, Competition, CompetitionTemplate, Condition,
              Dialogue, Energy, Errcode, Experience, FindDialogue, FontsTemplate, Guide, GuideStep, Help, IAP, Item,
              ItemAddress, ItemBuy, ItemMake, MessageTemplate, NailAll, PatternTemplate, PictureAll, PictureSingle,
              Property, SevendaySignin, SignInTemplate, Task, UnlockChapter, UnlockFuction, VoteReward, SoundTemplate>;
using KeptTables = TableList<AttributeColor, Gift, PackageTemplate>;

}  // namespace

void ConfigTables::loadAll() {
    HotUpdateTables::load();
    KeptTables::load();
}

void ConfigTables::releaseAll() {
    HotUpdateTables::release();
    KeptTables::release();
}

void ConfigTables::releaseAfterHotUpdate() { HotUpdateTables::release(); }
