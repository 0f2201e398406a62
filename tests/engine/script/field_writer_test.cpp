// The line dumps' writer: what a reader of `dump map`, `dump ads`, `dump audio` and `dump render`
// cuts each line by — bare words first, `name=value` fields after, texts quoted where a space or
// a quote would otherwise run into the next field.
#include "engine/script/field_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {
using engine::FieldWriter;

TEST(FieldWriter, LinesKeepTheFormsTheirReadersCutBy) {
    struct Case {
        const char* what;
        std::function<void(FieldWriter&)> write;
        const char* line;
    };
    const Case cases[] = {
        {"kind and subject, then fields",
         [](FieldWriter& w) {
             w.Word("banner");
             w.Word("top");
             w.Field("height", 66.5f);
             w.Field("loaded", true);
         },
         "banner top height=66.5 loaded=true"},
        {"a text with a space is quoted, one word is not",
         [](FieldWriter& w) {
             w.Word("poi");
             w.Field("key", "n1:Rathaus Vaduz");
             w.Field("category", "amenity=townhall");
         },
         R"(poi key="n1:Rathaus Vaduz" category=amenity=townhall)"},
        {"quoted even as one word, its quotes escaped",
         [](FieldWriter& w) {
             w.Word("label");
             w.Quoted("text", "Städtle");
             w.Quoted("name", R"(Bar "Zum" \ Eck)");
         },
         R"(label text="Städtle" name="Bar \"Zum\" \\ Eck")"},
        {"fixed decimals",
         [](FieldWriter& w) {
             w.Word("shown");
             w.Fixed("angle", -12.345f, 1);
             w.Field("position", engine::Vector3{1, -0.001f, 2.5f}, 2);
         },
         "shown angle=-12.3 position=(1.00, 0.00, 2.50)"},
        {"a line listed under the one above",
         [](FieldWriter& w) {
             w.Indent(2);
             w.Word("x-ray");
             w.Word("Cat");
         },
         "  x-ray Cat"},
        {"an empty word keeps its place",
         [](FieldWriter& w) {
             w.Word("frame");
             w.Word("3");
             w.Word("");
             w.Word("Music");
         },
         "frame 3  Music"},
    };
    for (const Case& c : cases) {
        FieldWriter w;
        std::ostringstream out;
        c.write(w);
        w.EndLine(out);
        c.write(w);  // the next line starts empty
        w.EndLine(out);
        EXPECT_EQ(out.str(), std::string(c.line) + "\n" + c.line + "\n") << c.what;
    }
}

}  // namespace
