/*
 * Holds the progress values in a map and mirrors them to one storage entry as JSON text. The
 * constructor loads and parses the entry; text that fails to parse is copied to another name and
 * the map stays empty. Setting or deleting a key only changes the map and raises unsaved_, which
 * Save checks before writing the whole map. A refused write leaves the flag raised, so the next
 * Save tries again.
 */
#include "platform/backend/web/WebKeyValueStore.h"

#include <chrono>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"

namespace spool {

WebKeyValueStore::WebKeyValueStore(std::unique_ptr<WebStorage> storage, std::string entry)
    : storage_(std::move(storage)), entry_(std::move(entry)) {
    Load();
}

WebKeyValueStore::~WebKeyValueStore() {
    // The members still exist while this body runs, so the storage can take the last write.
    Save();
}

std::optional<std::map<std::string, int, std::less<>>> WebKeyValueStore::Parse(const std::string& text,
                                                                              std::string& error) {
    // The false turns exceptions off: malformed text yields a discarded value, tested next.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    std::map<std::string, int, std::less<>> values;
    for (const auto& [key, value] : json.items()) {
        // The type test comes first because reading a non-number as an integer would throw. The
        // range is compared in 64 bits: 2147483647 is accepted, 2147483648 is refused, and so is
        // 3.0, which parses as a float.
        const bool isInt = value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                           value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!isInt) {
            error = "key \"" + key + "\" holds " + value.dump() + ", not a 32-bit integer";
            // One bad value rejects the whole entry, so a partly read store is never returned.
            return std::nullopt;
        }
        values.emplace(key, value.get<int>());
    }
    return values;
}

std::string WebKeyValueStore::Format(const std::map<std::string, int, std::less<>>& values) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : values) json[key] = value;
    return json.dump();
}

void WebKeyValueStore::Load() {
    const std::optional<std::string> text = storage_->Read(entry_);
    if (!text) return;  // a new player
    std::string error;
    if (auto values = Parse(*text, error)) {
        values_ = std::move(*values);
        return;
    }
    // unsaved_ stays false here, so opening a damaged store does not by itself overwrite its
    // entry.
    KeepAside(*text, error);
}

void WebKeyValueStore::KeepAside(const std::string& text, const std::string& reason) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string stamp =
        entry_ + ".damaged-" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    // An older copy made in the same millisecond is never overwritten.
    std::string aside = stamp;
    // Takes the first free name: if the stamp and its "-2" form both exist, the copy goes to "-3".
    for (int n = 2; storage_->Read(aside); ++n) aside = stamp + "-" + std::to_string(n);
    if (storage_->Write(aside, text)) {
        keptAside_ = aside;
        Log::Warning("Store " + entry_ + " is damaged (" + reason + "); it was kept aside as " + aside +
                     " and play starts fresh");
    } else {
        // The damaged entry stays where it is until a change replaces it: nothing is lost yet.
        Log::Warning("Store " + entry_ + " is damaged (" + reason + ") and could not be kept aside; play starts fresh");
    }
}

void WebKeyValueStore::Write() {
    unsaved_ = !storage_->Write(entry_, Format(values_));
    if (unsaved_ && !refusalReported_) {
        refusalReported_ = true;
        Log::Error("Store " + entry_ + ": the browser refused to keep the progress (storage full or switched off); "
                   "it is kept in memory and written again at the next save");
    }
    // A write that succeeds rearms the report, so a later run of refusals is logged once again.
    if (!unsaved_) refusalReported_ = false;
}

std::optional<int> WebKeyValueStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void WebKeyValueStore::SetInt(std::string_view key, int value) {
    const auto it = values_.find(key);
    // Setting a value already held raises no flag, so a frame that changes nothing costs no write.
    if (it != values_.end() && it->second == value && !unsaved_) return;
    values_[std::string(key)] = value;
    unsaved_ = true;  // written with the rest of the frame's changes at Save
}

void WebKeyValueStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    unsaved_ = true;
}

std::vector<std::pair<std::string, int>> WebKeyValueStore::All() const {
    return {values_.begin(), values_.end()};
}

void WebKeyValueStore::Save() {
    if (unsaved_) Write();
}

}  // namespace spool
