/*
 * Runs the steps that follow sign-in, in a fixed order; it needs the player's data in place, since
 * validated purchases change goods in GameData and the login event reads userCode.
 */
#include "game/manager/LiveServices.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/manager/IapManager.h"
#include "game/manager/MailManager.h"
#include "sdks/appsflyer/AppsflyerHelper.h"

namespace live_services {

void afterSignIn() {
    MailManager* mail = MailManager::getInstance();
    mail->loadCache();
    mail->poll();
    IapManager* iap = IapManager::getInstance();
    iap->requestPrices();
    iap->validateUnfinished();
    AppsflyerHelper::trackLoginEvent(morvaxen::Singleton<GameData>::getInstance()->getSystemData().userCode);
}

}  // namespace live_services
