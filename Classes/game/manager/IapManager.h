#pragma once
// The purchase manager: for now, which gift packages (PackageTemplate rows) are on offer to
// the player and the mark of a package that has just opened. One instance, made on first use
// (getInstance()). What the save gives (purchases made per package) starts empty behind
// setBoughtTimes. Main thread only.
#include <map>
#include <string>
#include <vector>

class IapManager {
public:
    static IapManager* getInstance();

    // The package ids on offer now, in key order: at least one purchase left ("LimitType"
    // 0 means no limit) and on sale by "StartTime" and "OpenTime": a dated package
    // (StartTime YYYYMMDDHH, UTC) while the server time is inside [start, start + OpenTime
    // hours), OpenTime 0 meaning no end; a stage package once that stage is passed. Before
    // the server clock has started no dated package is on sale.
    std::vector<std::string> getCanBuyPackage() const;
    // Purchases left of a package; a large number for a package without a limit, 0 for an
    // unknown one.
    int getLeftTimes(const std::string& packageId) const;

    // The package that opened last (a stage package whose stage was just passed); "" when
    // none is marked.
    const std::string& getNewOpenPackage() const { return _newOpenPackage; }
    void setNewOpenPackage(const std::string& packageId) { _newOpenPackage = packageId; }
    void resetNewOpenPackage() { _newOpenPackage.clear(); }

    // A stage was passed: every stage package it opens becomes the newly opened package
    // (the last of them in key order), and one without an offer start yet starts its offer
    // time at the server clock (0 before the clock has started).
    void checkPackageActivite(int stage);
    // The server second a package's offer started; -1 when it has none.
    long long getOfferStart(const std::string& packageId) const;

    // Save data: purchases already made of a package.
    void setBoughtTimes(const std::string& packageId, int times);
    void clear();

    // The UTC seconds of a YYYYMMDDHH value; -1 when it is not a valid date.
    static long long dateHourToSeconds(long long yyyymmddhh);

private:
    std::map<std::string, int> _bought;
    std::string _newOpenPackage;
    std::map<std::string, long long> _offerStart;
};
