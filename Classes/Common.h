#pragma once
// What the whole application shares: the process-wide sound-table player, through which views
// play effects by sound-table key ("Common:05"), never by file name; the ads and interstitial
// wrappers; the names of the template scenes; the store's product list; rating prompts; and
// the preloading of the common sounds. All static, main thread only.
#include "PLoader.h"
#include "config/SoundTemplate.h"
#include "framework/utils/ZQUtils.h"
#include "kit/KXAudioControllerT.h"

#include "engine/base/Value.h"
#include "engine/math/Geometry.h"

#include <string>

class Common {
public:
    Common() = delete;

    static KXAudioControllerT<SoundTemplate> sound;

    // The banner at the top or the bottom of the screen; without an argument where it was
    // last.
    static void showAds(bool top);
    static void showAds();
    static engine::Size getAdsSize();
    // Interstitials.
    static void showChartBoost(ZQChartboostLocation location, bool force, bool force2);
    static void showChartBoostOnPlayButton(bool unused);

    // The device's id from the shell (action 105, else 112).
    static std::string getUniqueDeviceIdentifier();
    static void showHuaweiSignInButton();
    static void hideHuaweiSignInButton();

    // The store's product entries (maps with at least "productID" and "productDescription"):
    // the copy in the caches folder "store" when there is one, else the package's
    // "store/productInfo.plist".
    static engine::ValueVector getProductInfoArray();
    // The value of key of the first entry whose "productID" is iapId; "" when none.
    static std::string getProductInfoStringByIapId(const std::string& key, const std::string& iapId);
    static std::string getProductInfoStringByIapId(const std::string& key, const std::string& iapId,
                                                   const engine::ValueVector& products);
    // The product ids of the package's product file, sorted, without duplicates, joined
    // by "||".
    static std::string getLocalIapIdList();

    // The template scene name of a number ("P002SelectPet"), else "P" and the number in at
    // least three digits ("P012").
    static std::string getGameName(int number);
    static std::string getGameName(GameNumber number) { return getGameName(static_cast<int>(number)); }
    // The number of a template scene name, else the number written after the first
    // character ("P014" is 14).
    static int getGameNumber(const std::string& name);

    // Asks for a rating once per installation ("first_rate_show").
    static void showFirstTimeRate();
    // Opens the store page of the application.
    static void directJumpRate();

    // Registers the files of every sound of the group "Common".
    static void loadCommonEffect();
};
