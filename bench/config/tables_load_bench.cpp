// Loading every table of the sample pack (file reads, parsing, rows, typed records) beside
// tinyxml2 reading and parsing the same files alone and visiting every attribute.
#include "config/ConfigLanguageSetting.h"
#include "config/ConfigTables.h"
#include "engine/platform/FileUtils.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The sample pack as the resource folder, settings in a scratch folder, English.
void usePack() {
    // A static local runs its initialiser once per process, so the benchmarks share one setup and
    // one scratch folder however often they call this.
    static const bool ready = [] {
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(std::string(SALON_SOURCE_DIR) + "/Resources");
        // mkdtemp writes the folder's final name over the X characters, so this has to be a
        // modifiable array. On failure it returns null and the writable path is left alone.
        char pattern[] = "/tmp/salon-bench-XXXXXX";
        if (const char* folder = mkdtemp(pattern)) files->setWritablePath(folder);
        ConfigLanguageSetting::instance()->setCurLanguage(0);
        return true;
    }();
    (void)ready;
}

// The files that loading every table reads.
std::vector<std::string> tableFiles() {
    std::vector<std::string> files;
    // The file names depend on the current language, so usePack() has to run before this.
    std::string language = ConfigLanguageSetting::instance()->getCurLanguageName();
    ConfigTables::forEachTable([&](auto tag) {
        using T = typename decltype(tag)::Record;
        files.push_back(T::table().fileFor(language));
    });
    return files;
}

void BM_TablesLoad(benchmark::State& state) {
    usePack();
    for (auto _ : state) {
        state.PauseTiming();
        // Released with the clock stopped, so each timed loadAll() starts from released tables and
        // the release itself isn't counted.
        ConfigTables::releaseAll();
        state.ResumeTiming();
        ConfigTables::loadAll();
        benchmark::DoNotOptimize(ConfigDataTemplateXml<Item>::mapdata.size());
    }
    // Loading nothing would look very fast, so an empty item table fails the run.
    salon_bench::check(state, !ConfigDataTemplateXml<Item>::mapdata.empty(), "the tables loaded no rows");
}
BENCHMARK(BM_TablesLoad)->Unit(benchmark::kMicrosecond);

void BM_TinyXml2Only(benchmark::State& state) {
    usePack();
    const std::vector<std::string> files = tableFiles();
    for (auto _ : state) {
        size_t cells = 0;
        for (const std::string& file : files) {
            engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(file);
            // These flags turn on entity decoding and keep white space in text.
            tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
            doc.Parse(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
            const tinyxml2::XMLElement* table = doc.FirstChildElement("XML_TABLE");
            // A file without this root element adds no cells, but its read and parse are still
            // timed.
            if (!table) continue;
            for (const tinyxml2::XMLElement* row = table->FirstChildElement(); row; row = row->NextSiblingElement()) {
                for (const tinyxml2::XMLAttribute* a = row->FirstAttribute(); a; a = a->Next()) {
                    // tinyxml2 finishes names and values, entities included, only when they are
                    // asked for. Reading both makes it do that work inside the timed loop.
                    benchmark::DoNotOptimize(a->Name());
                    benchmark::DoNotOptimize(a->Value());
                    ++cells;
                }
            }
        }
        benchmark::DoNotOptimize(cells);
        // The count starts again in each pass, so one pass without cells ends the loop.
        if (!salon_bench::check(state, cells > 0, "the tables held no cells")) break;
    }
}
BENCHMARK(BM_TinyXml2Only)->Unit(benchmark::kMicrosecond);

SALON_RATIO(tables_load, "BM_TablesLoad", "BM_TinyXml2Only");

}  // namespace
