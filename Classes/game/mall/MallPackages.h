#pragma once
// What the mall's package row, the package offer dialog and the promotion pop-up share about
// one gift package (PackageTemplate row): its row (looked up with one warning when missing),
// the seconds it is still on sale (never negative), the texts of its time left and purchases
// left, whether it is sold out or expired, and the buy step:
//
//   if (const PackageTemplate* row = mall_package::row(key)) mall_package::buy(*row);
//
// Buying: a real-money package ("PriceType" 3) sets the purchase manager's current id to the
// package id and starts the store purchase of "IapId1"; a currency package ("1002" for
// "PriceType" 2, else "1001") shows the not-enough tip when the player owns less than
// "Price", else asks the purchase manager for "giftbuy". A sold-out or expired package is not
// bought. Main thread only.
#include <string>

class PackageTemplate;

namespace mall_package {

// The row of the key; null with one warning when the table lacks it.
const PackageTemplate* row(const std::string& key);
// When the offer started: the date-hour of a dated package (UTC), else the purchase
// manager's activation (-1 when none).
long long startOf(const PackageTemplate& row);
// Seconds left on sale at the server time now; 0 once ended. Meaningless for "OpenTime" 0.
long long secondsLeft(const PackageTemplate& row, long long now);
bool hasEnded(const PackageTemplate& row, long long now);
// The server clock now (0 before it has started).
long long now();
// "fid_comp_time" with the one-unit time text, or "fid_pack_ended" once it has ended.
std::string timeText(const PackageTemplate& row, long long now);
// Purchases left as the purchase manager holds them, never below 0 (an unknown state reads 0).
int purchasesLeft(const PackageTemplate& row);
// "left/limit".
std::string leftText(const PackageTemplate& row);
bool soldOut(const PackageTemplate& row);
// The currency goods of a currency package; "" for real money.
std::string currencyOf(const PackageTemplate& row);
// Starts the purchase (see above); false when nothing was started.
bool buy(const PackageTemplate& row);

}  // namespace mall_package
