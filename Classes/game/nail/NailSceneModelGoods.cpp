// The design model's goods lists, limits, recommendations and score inputs. Placeholder
// bodies (empty lists, no limit, no recommendation) until the goods lists are built.
#include "game/nail/NailSceneModel.h"

#include "config/NailDesignTables.h"

namespace morvaxen_Nail {

std::vector<std::string> NailSceneModel::getCurItemsPath(int, int) const { return {}; }
std::vector<std::string> NailSceneModel::getCurItemsPath() const {
    return getCurItemsPath(_allHandMenuOneSelected.second, _allHandNailPolishSelected.second);
}
std::vector<std::string> NailSceneModel::getNailCurItemsPath() const {
    return getCurItemsPath(_singleFingerMenuOneSelected.second, _singleFingerNailPolishSelected.second);
}
std::vector<std::string> NailSceneModel::getAllNailPolish() const { return {}; }
std::vector<std::string> NailSceneModel::getLimitItems(const std::string&) const { return {}; }
int NailSceneModel::getLimitNum(const std::string&) const { return 0; }
bool NailSceneModel::canAddThisGoods(const std::string&) const { return true; }
int NailSceneModel::getStyleScore(const std::string&) const { return 0; }
int NailSceneModel::getTagScore(const std::string&) const { return 0; }
int NailSceneModel::getUnwornStar() const { return 0; }
const std::vector<std::string>& NailSceneModel::getRecommenData() { return _recommendData; }
std::string NailSceneModel::getRandomRecommenData() { return std::string(); }
void NailSceneModel::refreshRecommendData() {}
void NailSceneModel::setRecommendData(std::vector<std::string> list) { _recommendData = std::move(list); }
std::vector<std::string> NailSceneModel::refreshData(const PictureAll&) const { return {}; }
std::vector<std::string> NailSceneModel::refreshData(const StyleAndTag&, const std::string&) const { return {}; }
std::set<std::string> NailSceneModel::collectDesignGoodsIds() const { return {}; }

}  // namespace morvaxen_Nail
