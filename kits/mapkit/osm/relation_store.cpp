#include "kits/mapkit/osm/relation_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <osmium/index/detail/mmap_vector_file.hpp>
#include <osmium/osm/relation.hpp>
#include <osmium/osm/way.hpp>
#include <osmium/tags/taglist.hpp>

namespace mapkit::osm {
namespace {
bool IsMultipolygon(const osmium::Relation& relation, const osmium::TagsFilter& filter) {
    const char* type = relation.tags().get_value_by_key("type");
    if (!type || (std::strcmp(type, "multipolygon") != 0 && std::strcmp(type, "boundary") != 0) ||
        !osmium::tags::match_any_of(relation.tags(), filter))
        return false;
    return std::any_of(relation.members().cbegin(), relation.members().cend(),
                       [](const osmium::RelationMember& m) { return m.type() == osmium::item_type::way; });
}
}  // namespace

namespace {
struct Relation {
    uint64_t offset = 0;  // in the byte store, in bytes
    uint32_t size = 0;
    uint32_t missing = 0;  // member entries whose way has not come yet
};
struct Member {
    int64_t way = 0;
    uint32_t relation = 0;
    uint32_t slot = 0;                // the member's place in its relation
    uint64_t wayOffset = UINT64_MAX;  // in the byte store, once the way came
    bool operator==(const Member&) const = default;  // the scratch vector trims blank ones
    bool operator<(const Member& o) const {
        return way != o.way ? way < o.way : relation != o.relation ? relation < o.relation : slot < o.slot;
    }
};
}  // namespace

struct RelationStore::Store {
    virtual ~Store() = default;
    virtual void AddRelations(const osmium::memory::Buffer& relations) = 0;
    virtual void Prepare() = 0;
    virtual std::shared_ptr<osmium::memory::Buffer> AddWays(const osmium::memory::Buffer& block) = 0;
};

namespace {
// `Words` and `Members` are std::vector (in the heap) or libosmium's vector over a file.
template <typename Words, typename Members>
class StoreOf final : public RelationStore::Store {
public:
    explicit StoreOf(osmium::TagsFilter filter) : _filter(std::move(filter)) {}
    // Over two scratch files, closed with the store (their mappings keep them open till gone).
    StoreOf(osmium::TagsFilter filter, int wordsFd, int membersFd)
        : _filter(std::move(filter)), _bytes(wordsFd), _members(membersFd), _fds{wordsFd, membersFd} {}
    ~StoreOf() override {
        for (int fd : _fds)
            if (fd >= 0) ::close(fd);
    }

    void AddRelations(const osmium::memory::Buffer& relations) override {
        for (const auto& relation : relations.select<osmium::Relation>()) {
            if (!IsMultipolygon(relation, _filter)) continue;
            if (_relations.size() >= UINT32_MAX) throw std::runtime_error("too many multipolygon relations");
            const auto index = static_cast<uint32_t>(_relations.size());
            Relation r;
            r.size = static_cast<uint32_t>(relation.padded_size());
            r.offset = Append(relation.data(), r.size);
            // Only way members are waited for; the others are marked as not wanted, as the
            // assembler takes the relation's members with a reference in turn with its ways.
            auto& kept = *reinterpret_cast<osmium::Relation*>(At(r.offset));
            uint32_t slot = 0;
            for (auto& member : kept.members()) {
                if (member.type() != osmium::item_type::way) {
                    member.set_ref(0);
                } else if (member.ref() != 0) {
                    _members.push_back(Member{member.ref(), index, slot, UINT64_MAX});
                    ++r.missing;
                }
                ++slot;
            }
            _relations.push_back(r);
        }
    }

    void Prepare() override { std::sort(_members.begin(), _members.end()); }

    std::shared_ptr<osmium::memory::Buffer> AddWays(const osmium::memory::Buffer& block) override {
        std::shared_ptr<osmium::memory::Buffer> complete;
        if (_members.size() == 0) return complete;
        for (const auto& way : block.select<osmium::Way>()) {
            auto at = Find(way.id());
            if (at == _members.end() || at->wayOffset != UINT64_MAX) continue;  // not a member, or seen
            const uint64_t offset = Append(way.data(), way.padded_size());
            for (; at != _members.end() && at->way == way.id(); ++at) {
                at->wayOffset = offset;
                if (--_relations[at->relation].missing > 0) continue;
                if (!complete) complete = std::make_shared<osmium::memory::Buffer>(1 << 16, osmium::memory::Buffer::auto_grow::yes);
                Complete(at->relation, *complete);
            }
        }
        return complete;
    }

private:
    unsigned char* At(uint64_t offset) { return reinterpret_cast<unsigned char*>(_bytes.data()) + offset; }

    // Items are padded to eight bytes: the store is kept in words so they stay aligned.
    uint64_t Append(const void* data, size_t size) {
        const uint64_t offset = _bytes.size() * sizeof(uint64_t);
        _bytes.resize(_bytes.size() + (size + sizeof(uint64_t) - 1) / sizeof(uint64_t));
        std::memcpy(At(offset), data, size);
        return offset;
    }
    void CopyOut(osmium::memory::Buffer& out, uint64_t offset, size_t size) {
        std::memcpy(out.reserve_space(size), At(offset), size);
        out.commit();
    }
    auto Find(int64_t way) {
        auto at = std::lower_bound(_members.begin(), _members.end(), Member{way, 0, 0, 0});
        return at != _members.end() && at->way == way ? at : _members.end();
    }
    // The relation, then each of its member ways in the order of its members.
    void Complete(uint32_t relation, osmium::memory::Buffer& out) {
        const Relation r = _relations[relation];
        CopyOut(out, r.offset, r.size);
        for (const auto& member : reinterpret_cast<const osmium::Relation*>(At(r.offset))->members()) {
            if (member.ref() == 0) continue;
            const uint64_t offset = Find(member.ref())->wayOffset;
            CopyOut(out, offset, reinterpret_cast<const osmium::memory::Item*>(At(offset))->padded_size());
        }
    }

    const osmium::TagsFilter _filter;
    Words _bytes;      // the relations and the member ways that came
    Members _members;  // sorted by way once the relations are read
    std::vector<Relation> _relations;  // 16 bytes a relation
    int _fds[2] = {-1, -1};
};
}  // namespace

RelationStore::RelationStore(osmium::TagsFilter filter, int relationsFd, int membersFd) : _filter(filter) {
    if (relationsFd < 0)
        _store = std::make_unique<StoreOf<std::vector<uint64_t>, std::vector<Member>>>(std::move(filter));
    else
        _store = std::make_unique<StoreOf<osmium::detail::mmap_vector_file<uint64_t>, osmium::detail::mmap_vector_file<Member>>>(
            std::move(filter), relationsFd, membersFd);
}

bool RelationStore::Wants(const osmium::Relation& relation) const { return IsMultipolygon(relation, _filter); }

RelationStore::~RelationStore() = default;
void RelationStore::AddRelations(const osmium::memory::Buffer& relations) { _store->AddRelations(relations); }
void RelationStore::Prepare() { _store->Prepare(); }
std::shared_ptr<osmium::memory::Buffer> RelationStore::AddWays(const osmium::memory::Buffer& block) { return _store->AddWays(block); }

}  // namespace mapkit::osm
