// One field list drives both the `dump scene` line and the copy a clone takes from its original.
#include "engine/core/fields.h"
#include "engine/core/prefabs.h"
#include "engine/script/field_writer.h"
#include "engine/script/script_driver.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace engine;
using testing_support::SceneFixture;

namespace {

enum class Coat { Tabby, Black };

class Kennel : public Component {
public:
    int bowls = 1;
    std::string owner = "nobody";
    Coat coat = Coat::Tabby;
    float heat = 0;                  // shown only while on
    std::shared_ptr<int> blanket;    // no text form
    Ref<GameObject> door;            // into the object's own tree: never copied

    void VisitFields(FieldVisitor& v) const override {
        v.Field("bowls", bowls);
        v.Field("owner", owner);
        v.Field("coat", coat, [](Coat c) { return c == Coat::Tabby ? "Tabby" : "Black"; });
        v.FieldIf(heat != 0, "heat", heat);
        v.Show("meals", bowls * 2);
        v.Show("door", door ? door->name : std::string("none"));
        v.Keep(blanket);
    }
};

class Bowl : public Component {};

std::string lineOf(const std::string& path) {
    std::ostringstream out;
    DumpScene(out);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(path + " |", 0) == 0) return line;
    return "";
}

class FieldList : public ::testing::Test {
protected:
    void SetUp() override {
        Prefabs::Register("FieldListKennel", [](GameObject& o) {
            auto* k = o.AddComponent<Kennel>();
            k->door = GameObject::Create("Door", o.transform());
        });
    }
    SceneFixture f;
};

TEST_F(FieldList, TheDumpWritesTheListInItsOrder) {
    GameObject* o = Instantiate("FieldListKennel");
    ASSERT_NE(o, nullptr);
    auto* k = o->GetComponent<Kennel>();
    k->bowls = 3;
    k->owner = "Mia Sol";
    k->coat = Coat::Black;
    EXPECT_NE(lineOf("FieldListKennel(Clone)").find(
                  "| Kennel bowls=3 owner=\"Mia Sol\" coat=Black meals=6 door=Door"),
              std::string::npos)
        << lineOf("FieldListKennel(Clone)");
    k->heat = 0.5f;
    FieldWriter w;
    WriteFields(*k, w);
    EXPECT_EQ(w.text(), "bowls=3 owner=\"Mia Sol\" coat=Black heat=0.5 meals=6 door=Door");
}

TEST_F(FieldList, AnInstantiatedCopyCarriesTheFieldsOfItsOriginal) {
    GameObject* original = Instantiate("FieldListKennel");
    auto* k = original->GetComponent<Kennel>();
    k->bowls = 7;
    k->owner = "Ada";
    k->coat = Coat::Black;
    k->heat = 2;
    k->blanket = std::make_shared<int>(42);
    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    auto* c = copy->GetComponent<Kennel>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->bowls, 7);
    EXPECT_EQ(c->owner, "Ada");
    EXPECT_EQ(c->coat, Coat::Black);
    EXPECT_EQ(c->heat, 2);
    EXPECT_EQ(c->blanket, k->blanket);
    // The template built the copy's own door; the original's is not taken over.
    ASSERT_TRUE(c->door);
    EXPECT_EQ(c->door->transform()->parent(), copy->transform());
    EXPECT_NE(c->door.get(), k->door.get());
    FieldWriter a, b;
    WriteFields(*k, a);
    WriteFields(*c, b);
    EXPECT_EQ(a.text(), b.text());
}

TEST_F(FieldList, CopyingBetweenTwoTypesIsRefused) {
    GameObject* o = Instantiate("FieldListKennel");
    auto* k = o->GetComponent<Kennel>();
    auto* other = GameObject::Create("Other")->AddComponent<Bowl>();
    other->CopyFieldsFrom(*k);
    EXPECT_TRUE(f.logged("a Bowl cannot take the fields of a Kennel"));
}

}  // namespace
