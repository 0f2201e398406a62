// The service registry's rules: one install order (the runtime's own tier first, then the order
// added), resets in reverse, nothing of one run left in the next, and a run's service asked for
// outside a run is a clear error.
#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {
using engine::Services;
using engine::ServiceTier;
using testing_support::SceneFixture;

std::vector<std::string> serviceJournal;
// The services below stay added for the whole test binary; they act only inside these tests.
bool active = false;

// A run's object: says when it goes.
struct Token {
    explicit Token(std::string name) : name(std::move(name)) {}
    ~Token() { serviceJournal.push_back("drop " + name); }
    std::string name;
};
struct OtherToken : Token {
    using Token::Token;
};

class Manager : public engine::Component {
public:
    static constexpr const char* kTypeName = "Manager";
    static inline engine::KeptInstance<Manager> Instance;
    bool kept = false;
    void Awake() override { kept = Services::KeepFirst(this); }
};

void addTestServices() {
    auto step = [](std::string what) {
        return [what] {
            if (active) serviceJournal.push_back(what);
        };
    };
    Services::Add({"test a",
                   [] {
                       if (!active) return;
                       serviceJournal.push_back("install a");
                       Services::Provide<Token>("a");
                   },
                   step("reset a")});
    Services::Add({"test b",
                   [] {
                       if (!active) return;
                       serviceJournal.push_back("install b");
                       Services::Provide<OtherToken>("b");
                   },
                   step("reset b")});
    // Added last, installed before both: the runtime's own tier goes first.
    Services::Add({"test runtime", step("install runtime"), step("reset runtime"), ServiceTier::Runtime});
}

struct ServicesTest : ::testing::Test {
    void SetUp() override {
        engine::Engine::Reset();
        addTestServices();
        serviceJournal.clear();
        active = true;
    }
    void TearDown() override {
        active = false;
        engine::Engine::Reset();
    }
};

TEST_F(ServicesTest, InstallInOrderAndResetInReverseWithTheRunsObjectsLastMadeFirst) {
    {
        SceneFixture run;
        EXPECT_EQ(serviceJournal, (std::vector<std::string>{"install runtime", "install a", "install b"}));
        serviceJournal.clear();
    }
    EXPECT_EQ(serviceJournal, (std::vector<std::string>{"reset b", "reset a", "reset runtime", "drop b", "drop a"}));

    const auto order = Services::InstallOrder();
    auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    // The runtime's own services come before every system, whichever was added first.
    EXPECT_LT(at("test runtime"), at("physics"));
    EXPECT_LT(at("scenes"), at("physics"));
    EXPECT_LT(at("input"), at("scenes"));
    EXPECT_LT(at("test a"), at("test b"));
    // Adding a name again changes nothing.
    EXPECT_FALSE(Services::Add({"test a", [] { serviceJournal.push_back("a second a"); }}));
}

TEST_F(ServicesTest, ASecondBootInOneProcessKeepsNothingOfTheFirstRun) {
    Manager* first = nullptr;
    {
        SceneFixture run;
        EXPECT_EQ(Services::Run<Token>().name, "a");
        first = engine::GameObject::Create("Manager")->AddComponent<Manager>();
        auto* copy = engine::GameObject::Create("Manager copy")->AddComponent<Manager>();
        EXPECT_TRUE(first->kept);
        EXPECT_FALSE(copy->kept) << "a later copy gives way to the kept one";
        EXPECT_EQ(Manager::Instance.get(), first);
        run.step();
        EXPECT_EQ(engine::GameObject::Find("Manager copy"), nullptr) << "the copy destroyed itself";
        EXPECT_EQ(first->gameObject()->scene(), engine::Engine::Get().persistentScene());
    }
    EXPECT_FALSE(Manager::Instance) << "the reset forgets the kept manager";
    EXPECT_EQ(Services::FindRun<Token>(), nullptr);

    serviceJournal.clear();
    SceneFixture second;
    EXPECT_EQ(serviceJournal, (std::vector<std::string>{"install runtime", "install a", "install b"}));
    EXPECT_FALSE(Manager::Instance);
    EXPECT_EQ(engine::GameObject::Find("Manager"), nullptr);
    auto* again = engine::GameObject::Create("Manager")->AddComponent<Manager>();
    EXPECT_TRUE(again->kept) << "the new run's first manager is kept, not refused for the old one";
    EXPECT_EQ(Manager::Instance.get(), again);
}

TEST_F(ServicesTest, ARunsServiceAskedForOutsideARunIsAClearError) {
    try {
        Services::Run<Token>();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Token"), std::string::npos) << what;
        EXPECT_NE(what.find("asked for before it was installed"), std::string::npos) << what;
    }
    EXPECT_EQ(Services::FindRun<Token>(), nullptr);
    EXPECT_THROW(Services::Provide<Token>("late"), std::logic_error) << "a run's object is made only in an install step";
    EXPECT_TRUE(serviceJournal.empty());
}

}  // namespace
