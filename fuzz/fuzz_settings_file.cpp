// A damaged settings file on the device: the fuzzed bytes are the store's database file. The
// store opens it (moving it aside and starting afresh when it is unusable), answers the game's
// reads, takes a write of every type and is opened again; what it saved must then read back.
#include "FuzzSupport.h"

#include "engine/storage/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The store syncs its file to disk at every close, which costs a disk tens of milliseconds: the
// data folder lives in memory when the system offers a folder there.
std::string dataFolder() {
    std::string pattern = "/dev/shm/dairy-fuzz-settings-XXXXXX";
    if (access("/dev/shm", W_OK) == 0 && mkdtemp(pattern.data())) {
        return pattern;
    }
    return fuzz::scratchFolder() + "/data";
}

// Every file the last input left (the store's file, its journals, files moved aside).
void emptyFolder(const std::string& folder) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

void readLikeTheGame(const engine::SettingsStore& store) {
    for (const char* key : {"touchState", "soundState", "bannerAllowed", "adData", "scaleY",
                            "rulesMetaResponce", "volume", ""}) {
        (void)store.getBool(key, true);
        (void)store.getInteger(key, -1);
        (void)store.getFloat(key, -1.0f);
        (void)store.getString(key, "default");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = dataFolder();
    std::filesystem::create_directories(folder);
    emptyFolder(folder);
    fuzz::writeFile(folder + "/" + engine::SettingsStore::kFileName,
                    reinterpret_cast<const char*>(data), size);

    engine::SettingsStore& store = engine::SettingsStore::instance();
    const bool persistent = store.open(folder);
    readLikeTheGame(store);
    store.setBool("soundState", false);
    store.setInteger("adData", 90);
    store.setFloat("volume", 0.25f);
    store.setString("rulesMetaResponce", "NULL");
    store.close();

    store.open(folder);
    readLikeTheGame(store);
    // Whatever the input was, a store that had a file must have kept what it was given.
    if (persistent &&
        (store.getBool("soundState", true) || store.getInteger("adData") != 90 ||
         store.getFloat("volume") != 0.25f || store.getString("rulesMetaResponce") != "NULL")) {
        std::abort();
    }
    store.close();
    return 0;
}
