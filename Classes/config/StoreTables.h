#pragma once
// The store tables: the mall's single offers (IAP: gem packs, rewarded ads, energy and other
// goods) and its gift packages (PackageTemplate).
#include "config/ChapterTables.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/ConfigLists.h"

#include <string>
#include <vector>

// "configXml/IAP.xml": one row per single offer.
class IAP {
public:
    std::string Key;
    std::string IapId;
    int Kind = 0;
    std::string Icon;
    std::string Model;
    std::string ItemName;
    int ItemId = 0;
    int ItemNum = 0;
    std::string BonusName;
    int BonusId = 0;
    int BonusNum = 0;
    int PriceType = 0;
    int Price = 0;
    std::string Discount;
    int LimitTimes = 0;
    int FreeTimes = 0;
    int CDType = 0;
    int CDNum = 0;
    std::string Show;
    int Platform = 0;
    int arrange = 0;

    // Offer kinds ("Kind").
    static constexpr int kGemPack = 1;
    static constexpr int kRewardedAd = 2;
    static constexpr int kEnergy = 3;
    static constexpr int kGoods = 4;

    static void InitData();
    static const ConfigTable<IAP>& table();

    // The currency of a currency offer: "1001" for "PriceType" 1, "1002" for 2, else "".
    std::string currencyId() const;
    // Whether the offer enters the purchase manager's product table.
    bool hasProduct() const { return !IapId.empty(); }
    // The gems tab: offers of kind 1, in key order. Borrowed records.
    static std::vector<const IAP*> gemPacks();
    // The others tab: offers of kinds 2, 3 and 4 by ascending "arrange" (equal values in key
    // order). Borrowed records.
    static std::vector<const IAP*> othersTab();
};

// "configXml/PackageTemplate.xml": one row per gift package.
class PackageTemplate {
public:
    std::string Key;
    std::string IapId1;
    std::string IapId2;
    std::string PackageName;
    int Class = 0;
    std::string Icon;
    bool Type = false;
    std::string Model;
    int PriceType = 0;
    int Price = 0;
    int Original = 0;
    bool TopLeftType = false;
    std::string TopLeftText;
    int StartTime = 0;
    int OpenTime = 0;
    int LimitType = 0;
    int LimitTimes = 0;
    int TaskID = 0;
    std::string Text;
    std::string Banner;
    int arrange = 0;
    int TaskStart = 0;
    bool Show = false;
    int Platform = 0;
    int ItemId1 = 0;
    int ItemNum1 = 0;
    int ItemId2 = 0;
    int ItemNum2 = 0;
    int ItemId3 = 0;
    int ItemNum3 = 0;
    int ItemId4 = 0;
    int ItemNum4 = 0;
    int ItemId5 = 0;
    int ItemNum5 = 0;
    int ItemId6 = 0;
    int ItemNum6 = 0;
    int ItemId7 = 0;
    int ItemNum7 = 0;
    int ItemId8 = 0;
    int ItemNum8 = 0;
    int ItemId9 = 0;
    int ItemNum9 = 0;
    int ItemId10 = 0;
    int ItemNum10 = 0;
    int ItemId11 = 0;
    int ItemNum11 = 0;
    int ItemId12 = 0;
    int ItemNum12 = 0;
    bool Popup = false;
    std::string PopupIcon1;
    std::string PopupIcon2;
    std::string PopupIcon3;
    int PopupUIType = 0;
    int LuckyValue = 0;

    static constexpr int kRealMoney = 3;
    // A "StartTime" from this value up is a date YYYYMMDDHH; below it, a stage key.
    static constexpr int kFirstDate = 1000000;

    static void InitData();
    static const ConfigTable<PackageTemplate>& table();

    // The currency of a currency package: "1002" for "PriceType" 2, "" for real money (3),
    // "1001" for any other value.
    std::string currencyId() const;
    bool isRealMoney() const { return PriceType == kRealMoney; }
    bool isStagePackage() const { return StartTime < kFirstDate; }
    // The stage whose clear activates a stage package.
    std::string stageKey() const { return std::to_string(StartTime); }
    // The start of a dated package in Unix seconds (UTC).
    long long startSeconds() const;
    // Whether the package is on sale at `now` (Unix seconds): a stage package once its stage
    // is passed, a dated package from its start; with "OpenTime" h not 0, until h hours
    // after the activation (stage packages; `activatedAt` is the server time of the stage
    // clear) or the start (dated packages). Purchases left are the purchase manager's.
    bool isOnSale(long long now, const StagePassed& passed, long long activatedAt) const;
    // The seconds left on sale at `now`: activation (or start) + h hours - now.
    long long secondsLeft(long long now, long long activatedAt) const;
    // The contents whose goods id is not 0 and has an Item row, in slot order.
    std::vector<GoodsCount> contents() const;
    // The twelve content slots in order (goods id "" for 0).
    std::vector<GoodsCount> slots() const;
};
