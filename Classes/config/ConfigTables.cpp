/*
 * Applies loading or releasing to whole lists of record classes, with a small visitor for each
 * that gets the class from its TableTag.
 */
#include "config/ConfigTables.h"

namespace {
struct Load {
    template <class T>
    void operator()(TableTag<T>) const {
        T::InitData();
    }
};
struct Release {
    template <class T>
    void operator()(TableTag<T>) const {
        ConfigDataTemplateXml<T>::Release();
    }
};
}  // namespace

void ConfigTables::loadAll() { forEachTable(Load{}); }

void ConfigTables::releaseAll() { forEachTable(Release{}); }

void ConfigTables::releaseAfterHotUpdate() {
    // Needs a named object, because TableList::visit takes its visitor by non-const reference.
    Release release;
    Replaceable::visit(release);
}
