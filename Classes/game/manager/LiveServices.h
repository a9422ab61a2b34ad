#pragma once
// What the live services do once the player is signed in and the save is read: the player's
// mail cache loaded, the store's prices asked for, the purchases the store reported unfinished
// at start-up validated, the first mail poll sent and the attribution login event.
namespace live_services {

void afterSignIn();

}  // namespace live_services
