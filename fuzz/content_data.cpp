// The designers' data files (content/data/*.json) read by each of the game's loaders: a file that does
// not say what the game needs must fail with a DataError naming the file and field, never otherwise.
#include "content/DataFiles.h"
#include "content/playarea/MissionTexts.h"
#include "content/playarea/PlayAreaLayout.h"
#include "content/playarea/WeaponTable.h"
#include "engine/core/Debug.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Every input goes to every loader: a mutated missions.json is as good a weapons.json as any.
template <class Table> void readAs(const char* name, std::string_view text) {
    try {
        const Table table = Table::read(content::DataFile(name, text));
        (void)table;
    } catch (const content::DataError&) {
        // The loader's own message for a bad file: the outcome the game handles.
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readAs<content::MissionTexts>("missions.json", text);
    readAs<content::WeaponTable>("weapons.json", text);
    readAs<content::PlayAreaLayout>("playarea.json", text);
    engine::Debug::clear();
    return 0;
}
