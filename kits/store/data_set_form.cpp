/*
 * Turns data-set text into a JSON tree and checks the envelope around its items. While parsing,
 * each event first updates a stack of open objects and arrays and then goes on to the library's
 * tree builder, so a fault can be placed by looking at the stack. Parsing accepts any valid JSON;
 * the envelope check is a separate step, to be run on the tree before its items are relied on.
 */
#include "kits/store/data_set_form.h"

#include "engine/script/number_range.h"

#include <fmt/format.h>

#include <set>
#include <vector>

namespace kits {
using nlohmann::json;

namespace {
// Builds the document like json::parse, and keeps track of where it is (item index, item key,
// field name) so that a number the reader cannot hold is reported where it stands.
class TrackingReader : public nlohmann::json_sax<json> {
public:
    // With false the tree builder doesn't throw; faults come back through parse_error and a false
    // return.
    explicit TrackingReader(json& out) : dom_(out, false) {}
    std::string failure;

    bool null() override { return value() && dom_.null(); }
    bool boolean(bool v) override { return value() && dom_.boolean(v); }
    bool number_integer(number_integer_t v) override { return value() && dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) override { return value() && dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) override { return value() && dom_.number_float(v, s); }
    bool string(string_t& v) override {
        // The item's own "key" entry: depth 3 is root -> items -> item.
        if (levels_.size() == 3 && levels_[2].key == "key") itemKey_ = v;
        return value() && dom_.string(v);
    }
    bool binary(binary_t& v) override { return value() && dom_.binary(v); }
    bool start_object(std::size_t n) override {
        // Counts the new object as an element of the array around it, so it must run before the
        // push makes the object itself the top level.
        if (!value()) return false;
        levels_.push_back({false, -1, {}});
        // Depth 3 is a new item. Without the reset, a fault before its "key" entry would be blamed
        // on the item before it.
        if (levels_.size() == 3) itemKey_.clear();
        return dom_.start_object(n);
    }
    bool key(string_t& k) override {
        levels_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() override {
        levels_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) override {
        if (!value()) return false;
        levels_.push_back({true, -1, {}});
        return dom_.start_array(n);
    }
    bool end_array() override {
        levels_.pop_back();
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
        constexpr int kNumberOverflow = 406;
        // An integer too long for 64 bits is read as a float, so only a number beyond double's
        // range, such as 1e400, ends here. 1e39 parses and is left to the field's own range check.
        if (e.id == kNumberOverflow)
            failure = fmt::format("{}: {} is too large for any number field (ints {}, floats {})", where(position), token,
                                  engine::DescribeRange(engine::ranges::kInt32), engine::DescribeRange(engine::ranges::kFloat32));
        else failure = fmt::format("not valid JSON: {}", e.what());
        return false;
    }

private:
    struct Level {
        bool array;
        long index;       // arrays: the element being read
        std::string key;  // objects: the entry being read
    };
    // An array level starts at index -1, so its first element becomes 0. Inside an object nothing
    // is counted, as key() has already noted the entry. The result is true throughout, which lets
    // callers chain it with the tree builder's call.
    bool value() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
        return true;
    }
    // "item "User1" field "User_coin"" when inside an item's fields, else the byte offset.
    std::string where(std::size_t position) const {
        // For {"items": [{"key": "A", "fields": {"b": 1e400}}]} the stack is root at "items", the
        // array at 0, the item at "fields" and the fields at "b", giving: item "A" field "b". Were
        // "key" written after "fields", it would say item 0 instead.
        bool inItem = levels_.size() >= 3 && levels_[0].key == "items" && levels_[1].array;
        if (!inItem) return fmt::format("at byte {}", position);
        std::string item = itemKey_.empty() ? fmt::format("item {}", levels_[1].index)
                                            : fmt::format("item \"{}\"", itemKey_);
        if (levels_.size() >= 4 && levels_[2].key == "fields") return fmt::format("{} field \"{}\"", item, levels_[3].key);
        return fmt::format("{} entry \"{}\"", item, levels_[2].key);
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Level> levels_;
    std::string itemKey_;
};
}  // namespace

engine::Result<json> ParseDataSetText(const std::string& text) {
    json data;
    TrackingReader reader(data);
    if (!json::sax_parse(text, &reader)) {
        if (reader.failure.empty()) reader.failure = "not valid JSON";
        return engine::Result<json>::Fail(reader.failure);
    }
    return data;
}

engine::Result<> CheckDataSetEnvelope(const json& data) {
    using R = engine::Result<>;
    // The order of the tests matters: [] on a const json neither adds nor reports a missing entry,
    // so contains has to come first.
    if (!data.is_object() || !data.contains("items") || !data["items"].is_array())
        return R::Fail("there is no list \"items\"");
    std::set<std::string> keys;
    const json& list = data["items"];
    for (size_t i = 0; i < list.size(); ++i) {
        const json& item = list[i];
        if (!item.is_object()) return R::Fail(fmt::format("item {} is not an object", i));
        // Runs before the tests for required entries, so a misspelled "Key" is reported as unknown
        // and not as a missing "key".
        for (const auto& [name, value] : item.items())
            if (name != "key" && name != "schema" && name != "fields")
                return R::Fail(fmt::format("item {} has an unknown entry \"{}\"", i, name));
        if (!item.contains("key") || !item["key"].is_string()) return R::Fail(fmt::format("item {} has no text \"key\"", i));
        const auto& key = item["key"].get_ref<const std::string&>();
        // Keys are compared exactly, and the second of two equal ones is refused. From here on
        // messages name the item by its key, not its position.
        if (!keys.insert(key).second) return R::Fail(fmt::format("item \"{}\" appears twice", key));
        if (!item.contains("schema") || !item["schema"].is_string())
            return R::Fail(fmt::format("item \"{}\" has no text \"schema\"", key));
        // Leaving "fields" out is allowed, but an explicit null is refused, since null is not an
        // object.
        if (item.contains("fields") && !item["fields"].is_object())
            return R::Fail(fmt::format("item \"{}\": \"fields\" must be an object", key));
    }
    return R::Ok();
}

}  // namespace kits
