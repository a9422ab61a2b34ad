#pragma once
// The update checker: the forced version and the resource version the version check reads
// (both empty until then). The live client joins them with "_" as its version text.
// Reached through morvaxen::Singleton<UpdateModel> or UpdateModel::getInstance(). Main thread.
#include "framework/utils/MorvaxenSingleton.h"

#include <memory>
#include <string>

class UpdateModel {
public:
    static std::shared_ptr<UpdateModel>& getInstance() { return morvaxen::Singleton<UpdateModel>::getInstance(); }

    const std::string& getForceVersion() const { return _forceVersion; }
    const std::string& getResVersion() const { return _resVersion; }
    void setForceVersion(const std::string& version) { _forceVersion = version; }
    void setResVersion(const std::string& version) { _resVersion = version; }

private:
    std::string _forceVersion;
    std::string _resVersion;
};
