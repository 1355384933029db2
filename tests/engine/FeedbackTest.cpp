// Feedback lists: order, active flags, initial delays, positioned and reversed plays, the trace,
// and content: items by type, each list finding its owner, references to items, and errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentLoader.h"
#include "engine/core/World.h"
#include "engine/feedback/FeedbackList.h"

namespace rb {
namespace {

struct PlayLog {
    std::vector<std::string> entries;
};
// Global because the list and the content loader create the feedbacks themselves, with no place to
// hand them a log. It outlives each test, so the fixture clears it.
PlayLog g_log;

class RecordFeedback : public Feedback {
  public:
    const char* TypeName() const override { return "Record"; }
    // Shows up in the log when content gives no tag.
    std::string tag = "?";
    // Writes one entry per play as tag@x,y,z*intensity, with an "r" at the end for a reversed
    // play: tag b at (5, 0, 2) with intensity 0.5, reversed, gives "b@5,0,2*0.5r". Coordinates are
    // rounded to whole numbers, so tests should use whole positions. A text longer than the buffer
    // is cut, not overrun.
    void PlayFeedback(Vector3 position, float intensity) override {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s@%.0f,%.0f,%.0f*%.1f%s", tag.c_str(), position.x, position.y,
                      position.z, intensity, reversed() ? "r" : "");
        g_log.entries.push_back(buf);
    }
};

// The list fields do not know their component by themselves: tests that build objects in code call
// SetOwner, while for scenes the loading has to do it.
class Holder : public Component {
  public:
    const char* TypeName() const override { return "Holder"; }
    FeedbackList FB_Test;
    FeedbackList FB_Other;
    std::vector<FeedbackList> FB_Many;  // lists inside a field have no owner to play in
    Ref<RecordFeedback> picked;
};

class FeedbackTest : public ::testing::Test {
  protected:
    FeedbackTest() {
        g_log.entries.clear();
        // Keeps only the feedback events, so that the tests can count plays without other trace
        // entries in between.
        world.trace().SetListener([this](const nlohmann::json& e) {
            if (e["event"] == "feedback") events.push_back(e);
        });
    }
    // Sets the fields after the item has joined the list; this works because they are read when
    // the list plays.
    static RecordFeedback* Add(FeedbackList& list, const char* tag, bool active = true, float delay = 0) {
        auto* f = list.Add<RecordFeedback>();
        f->tag = tag;
        f->active = active;
        f->initialDelay = delay;
        return f;
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest whole frame; plain truncation could lose one when the
        // product falls just under a whole number. 0.4 s gives 24 frames.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world.Frame(1.0 / 60);
    }
    World world;
    std::vector<nlohmann::json> events;
};

TEST_F(FeedbackTest, PlaysActiveItemsInOrderWithTheirDelays) {
    GameObject* o = world.CreateObject("FX");
    o->transform().SetPosition({1, 2, 3});
    auto* h = o->AddComponent<Holder>();
    h->FB_Test.SetOwner(*h, "FB_Test");
    Add(h->FB_Test, "a");
    Add(h->FB_Test, "off", false);
    Add(h->FB_Test, "late", true, 0.5f);
    Add(h->FB_Test, "b");
    h->FB_Test.Play();
    // Checked before any frame: items without a delay play inside the call. The inactive item is
    // skipped, and the delayed one does not hold back "b" behind it.
    EXPECT_EQ(g_log.entries, (std::vector<std::string>{"a@1,2,3*1.0", "b@1,2,3*1.0"}));
    // 24 frames are 0.4 s, still short of the 0.5 s delay; the next 12 bring it to 0.6 s. The late
    // item keeps the position and intensity of its play.
    Seconds(0.4);
    EXPECT_EQ(g_log.entries.size(), 2u);
    Seconds(0.2);
    EXPECT_EQ(g_log.entries.back(), "late@1,2,3*1.0");
    // One event per play of the list, not per item, and the delayed item adds none when its turn
    // comes.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["list"], "Holder.FB_Test");
    EXPECT_EQ(events[0]["object"], "FX");
    EXPECT_EQ(events[0]["position"], nlohmann::json::array({1.0, 2.0, 3.0}));
}

TEST_F(FeedbackTest, PositionedPlayPassesPositionIntensityAndReverse) {
    auto* h = world.CreateObject("FX")->AddComponent<Holder>();
    h->FB_Test.SetOwner(*h, "FB_Test");
    Add(h->FB_Test, "a");
    Add(h->FB_Test, "b");
    h->FB_Test.PlayAt({5, 0, 2}, 1.0f, false);
    h->FB_Test.PlayAt({5, 0, 2}, 0.5f, true);
    // The reversed play runs the items from last to first and tells each of them so, which gives
    // the "r". Both plays use the given position, not that of the object.
    EXPECT_EQ(g_log.entries,
              (std::vector<std::string>{"a@5,0,2*1.0", "b@5,0,2*1.0", "b@5,0,2*0.5r", "a@5,0,2*0.5r"}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["position"], nlohmann::json::array({5.0, 0.0, 2.0}));
    EXPECT_EQ(h->FB_Test.playCount(), 2);
}

TEST_F(FeedbackTest, TwoPlaysInOneFrameBothPlay) {
    auto* h = world.CreateObject("FX")->AddComponent<Holder>();
    h->FB_Test.SetOwner(*h, "FB_Test");
    Add(h->FB_Test, "a");
    // Two equal calls with no frame between them: plays must not be merged, even when position and
    // intensity are the same.
    h->FB_Test.PlayAt({1, 1, 1});
    h->FB_Test.PlayAt({1, 1, 1});
    EXPECT_EQ(g_log.entries.size(), 2u);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(FeedbackTest, DelayedItemDiesWithItsOwner) {
    GameObject* o = world.CreateObject("FX");
    auto* h = o->AddComponent<Holder>();
    h->FB_Test.SetOwner(*h, "FB_Test");
    Add(h->FB_Test, "late", true, 0.3f);
    h->FB_Test.Play();
    // The item is still waiting when its owner goes. The 0.5 s that follow are longer than its 0.3
    // s delay, so an empty log means the wait was dropped with the owner.
    world.Destroy(o);
    Seconds(0.5);
    EXPECT_TRUE(g_log.entries.empty());
}

TEST_F(FeedbackTest, AnUnboundListPlaysNothingAndDoesNotCrash) {
    FeedbackList loose;
    Add(loose, "a");
    ::testing::internal::CaptureStderr();
    // Both ways to play are tried; the second would need the owner's position, and there is no
    // owner to ask.
    loose.PlayAt({0, 0, 0});
    loose.Play();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(g_log.entries.empty());
    // Said once, not at every play.
    EXPECT_EQ(
        said,
        "feedback list '(unbound feedback list)' played without an owner: call SetOwner(component, field)\n");
    EXPECT_EQ(loose.label(), "(unbound feedback list)");
}

// ---------------------------------------------------------------- content

class FeedbackContentTest : public FeedbackTest {
  protected:
    FeedbackContentTest() {
        // The test's name is part of the folder name, so tests of this fixture do not write over
        // each other's scene files.
        dir = std::filesystem::temp_directory_path() /
              ("rb_feedback_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // The strings are the names the scenes use. A field missing here could not be read, and
        // the reader reports an unknown field as an error.
        registries.components.Register<Holder>("Holder")
            .Field("FB_Test", &Holder::FB_Test)
            .Field("FB_Other", &Holder::FB_Other)
            .Field("FB_Many", &Holder::FB_Many)
            .Field("picked", &Holder::picked);
        // Only `tag` is listed, yet scenes may also set `active` and `initialDelay`: the fields
        // common to feedbacks need no entry here. As the only registered type, "Record" is also
        // the whole list in the unknown-type error.
        RegisterFeedback<RecordFeedback>(registries, "Record").Field("tag", &RecordFeedback::tag);
    }
    ~FeedbackContentTest() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary that closes at the end of the statement, so the text is on file
    // before a loader opens it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Loads the scene into the world; the first error's text, or "" when it loaded.
    std::string Load(const std::string& text) {
        Write("scene.json", text);
        ContentLoader loader(dir.string(), registries);
        StagedObjects staged;
        ContentError e;
        // Objects are staged apart and adopted only after the whole file has been read. On an
        // error they are dropped here and the world stays as it was.
        if (!loader.StageSceneFile("scene.json", staged, e)) return e.Format();
        world.Adopt(std::move(staged));
        return "";
    }
    // Null when the object or its Holder is missing. Callers use the result directly, so they
    // first assert that the load gave no error.
    Holder* Find(const char* name) {
        GameObject* o = world.Find(name);
        return o ? o->GetComponent<Holder>() : nullptr;
    }
    std::filesystem::path dir;
    Registries registries;
};

TEST_F(FeedbackContentTest, ListsFindTheirOwnersAnywhereInTheFile) {
    Write("fx.json", R"({"name": "FxRoot", "children": [{"name": "Inner", "components": [
        {"type": "Holder", "FB_Test": [{"type": "Record", "tag": "inner"}]}]}],
        "components": [{"type": "Holder", "FB_Test": [{"type": "Record", "tag": "root"}]}]})");
    // Covers a plain object, a child whose second Holder has the list, and a template placed under
    // a new name with one child added and the list of another overridden.
    const std::string err = Load(R"({"objects": [
        {"name": "A", "components": [{"type": "Holder", "FB_Test": [{"type": "Record", "tag": "a"}],
                                      "FB_Other": [{"type": "Record", "tag": "other", "initialDelay": 0.2}]}]},
        {"name": "B", "children": [{"name": "C", "components": [
            {"type": "Holder"}, {"type": "Holder", "FB_Test": [{"type": "Record", "tag": "c2", "active": false},
                                                                {"type": "Record", "tag": "c2b"}]}]}]},
        {"template": "fx.json", "name": "Placed", "children": [{"name": "Extra", "components": [
            {"type": "Holder", "FB_Test": [{"type": "Record", "tag": "extra"}]}]}],
         "overrides": {"Inner": {"Holder": {"FB_Test": [{"type": "Record", "tag": "overridden"}]}}}}
    ]})");
    ASSERT_EQ(err, "");
    Find("A")->FB_Test.Play();
    Find("A")->FB_Other.Play();
    // C has two components of the same type, so an owner found by type alone would be the first
    // one, which is wrong here.
    auto cs = world.Find("C")->GetComponents<Holder>();
    ASSERT_EQ(cs.size(), 2u);
    cs[1]->FB_Test.Play();
    Find("Placed")->FB_Test.Play();
    Find("Inner")->FB_Test.Play();
    Find("Extra")->FB_Test.Play();
    // Longer than the 0.2 s delay of "other", which therefore ends the log although its list was
    // the second to play.
    Seconds(0.3);
    // "c2" is missing because it is inactive, and "overridden" stands in place of "inner": an
    // override replaces the list and does not add to it.
    EXPECT_EQ(g_log.entries,
              (std::vector<std::string>{"a@0,0,0*1.0", "c2b@0,0,0*1.0", "root@0,0,0*1.0",
                                        "overridden@0,0,0*1.0", "extra@0,0,0*1.0", "other@0,0,0*1.0"}));
    std::vector<std::string> labels;
    std::vector<std::string> objects;
    for (const auto& e : events) {
        labels.push_back(e["list"]);
        objects.push_back(e["object"]);
    }
    // Events are in the order of the Play calls, so FB_Other comes second here, while its delayed
    // item is last in the log above.
    EXPECT_EQ(labels, (std::vector<std::string>{"Holder.FB_Test", "Holder.FB_Other", "Holder.FB_Test",
                                                "Holder.FB_Test", "Holder.FB_Test", "Holder.FB_Test"}));
    // Each event names the object that holds the list, such as Inner, not the root of the template
    // it came from.
    EXPECT_EQ(objects, (std::vector<std::string>{"A", "A", "C", "Placed", "Inner", "Extra"}));
    EXPECT_EQ(cs[1]->FB_Test.owner(), cs[1]);
    EXPECT_EQ(cs[0]->FB_Test.size(), 0u);
}

TEST_F(FeedbackContentTest, ObjectsOfOneNameEachOwnTheirLists) {
    Write("fx.json",
          R"({"name": "Fx", "components": [{"type": "Holder", "FB_Test": [{"type": "Record"}]}]})");
    const std::string err = Load(R"({"objects": [
        {"template": "fx.json", "position": [1, 0, 0]},
        {"template": "fx.json", "position": [2, 0, 0]},
        {"name": "Fx", "position": [3, 0, 0], "components": [{"type": "Holder", "FB_Test": [{"type": "Record"}]}]}
    ]})");
    ASSERT_EQ(err, "");
    ASSERT_EQ(world.objects().size(), 3u);
    // All three objects are called "Fx", so a name cannot tell the owners apart. Their positions
    // can: an item bound to the wrong object would log that object's x.
    for (const auto& o : world.objects()) {
        Holder* h = o->GetComponent<Holder>();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->FB_Test.owner(), h);
        EXPECT_EQ(h->FB_Test.label(), "Holder.FB_Test");
        h->FB_Test.Play();
    }
    EXPECT_EQ(g_log.entries, (std::vector<std::string>{"?@1,0,0*1.0", "?@2,0,0*1.0", "?@3,0,0*1.0"}));
}

TEST_F(FeedbackContentTest, ReferencesNameAnItemOfAList) {
    const std::string err = Load(R"({"objects": [
        {"name": "Texts", "components": [{"type": "Holder",
            "FB_Test": [{"type": "Record", "tag": "first"}, {"type": "Record", "tag": "second"}],
            "picked": "Texts#FB_Test/1"}]},
        {"name": "User", "components": [{"type": "Holder", "picked": "Texts#FB_Test"}]}
    ]})");
    ASSERT_EQ(err, "");
    ASSERT_TRUE(Find("Texts")->picked);
    // The number after the slash counts from 0, so /1 is the second item. Without a number, as in
    // User, the reference means the first item.
    EXPECT_EQ(Find("Texts")->picked->tag, "second");
    // This reference crosses objects: the list belongs to Texts, while the field is in User.
    ASSERT_TRUE(Find("User")->picked);
    EXPECT_EQ(Find("User")->picked->tag, "first");
}

TEST_F(FeedbackContentTest, BadContentIsReportedWithFileAndPath) {
    // `error` is a part of the formatted message, which is made of the file, the path into its
    // JSON and the reason. Some cases give only the end of it.
    struct Case {
        const char* scene;
        const char* error;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "FB_Test": [{"type": "Boom"}]}]}]})",
         "scene.json: /objects/0/components/0/FB_Test/0/type: unknown feedback type \"Boom\" (types: "
         "Record)"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "FB_Test": [{"tag": "x"}]}]}]})",
         "scene.json: /objects/0/components/0/FB_Test/0: a feedback needs \"type\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "FB_Test": {"type": "Record"}}]}]})",
         "scene.json: /objects/0/components/0/FB_Test: expected a feedback list"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "FB_Test": [{"type": "Record", "size": 1}]}]}]})",
         "scene.json: /objects/0/components/0/FB_Test/0/size: unknown field \"size\" of Record"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "FB_Test": [{"type": "Record", "initialDelay": -1}]}]}]})",
         "/FB_Test/0/initialDelay: a delay cannot be negative"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "FB_Many": [[{"type": "Record"}]]}]}]})",
         "scene.json: /objects/0/components/0/FB_Many/0: a feedback list must be a field of a component"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "picked": "A#FB_Nope"}]}]})",
         "/objects/0/components/0/picked: the object at \"A\" has no feedback list \"FB_Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "FB_Test": [], "picked": "A#FB_Test/3"}]}]})",
         "item 3 of \"FB_Test\" at \"A\" is not a feedback of the field's type"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "picked": "A"}]}]})",
         "a feedback reference is \"objectPath#ListField\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "picked": "Nowhere#FB_Test"}]}]})",
         "no object at path \"Nowhere\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        // Each case writes over the same scene.json and loads into the same world, so one that
        // loaded by mistake would leave objects for the check after the loop.
        const std::string err = Load(c.scene);
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
    EXPECT_TRUE(world.objects().empty());  // nothing half-loaded
}

}  // namespace
}  // namespace rb
