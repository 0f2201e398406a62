#pragma once
// The multipolygon relations of an extract and their member ways, between the first pass (the
// relations) and the second (the ways, with their locations). Relations, member list and the
// member ways as they go by are kept in a scratch file, not in the heap: an extract's
// relations whose members lie partly outside it never complete, and their ways would otherwise
// stay in memory to the end, more of them the larger the extract. Each relation is handed out
// once its last member way has gone by, followed by its member ways in the order of its members.
#include <cstdint>
#include <memory>

#include <osmium/memory/buffer.hpp>
#include <osmium/osm/relation.hpp>
#include <osmium/tags/tags_filter.hpp>

namespace mapkit::osm {

class RelationStore {
public:
    // Kept in the scratch files `relationsFd` and `membersFd` (empty, unlinked; the store takes
    // them over and closes them), or with both -1 in the heap, for a small extract. `filter`
    // says which relations' tags make areas.
    RelationStore(osmium::TagsFilter filter, int relationsFd, int membersFd);
    ~RelationStore();
    RelationStore(const RelationStore&) = delete;
    RelationStore& operator=(const RelationStore&) = delete;

    // Whether AddRelations keeps a relation: a multipolygon (or boundary) whose tags pass the
    // filter, with a way among its members. Safe on any thread.
    bool Wants(const osmium::Relation& relation) const;
    // The first pass: keeps the multipolygons (and boundaries) of a buffer whose tags pass the
    // filter and that have a way among their members.
    void AddRelations(const osmium::memory::Buffer& relations);
    // Between the passes: the member list sorted for lookup.
    void Prepare();
    // The second pass, a block at a time in the file's order: keeps the block's member ways
    // and returns the relations they complete, each followed by its member ways (null when
    // none). The ways must have their locations.
    std::shared_ptr<osmium::memory::Buffer> AddWays(const osmium::memory::Buffer& block);

    struct Store;

private:
    const osmium::TagsFilter _filter;
    std::unique_ptr<Store> _store;
};

}  // namespace mapkit::osm
