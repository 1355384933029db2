// The crowd of simulated players and its report: a skill band plays the shipped levels worse than
// the perfect player, the perfect skill plays exactly as the built-in player, and the report is one
// page with a section a level, well-formed SVG and map labels that never overlap; real players'
// analytics files give their funnel, and a bad line is refused with its file and line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/Crowd.h"
#include "app/LevelReport.h"
#include "app/LevelRun.h"
#include "tests/scenario/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Runs read the content of the source tree itself, not a copy, so an edit to a level there can
// change the outcome of the tests below that play it.
std::string Content() {
    return (fs::path(REBOUND_SOURCE_DIR) / "content").string();
}

// Looks the band up by name. An unknown name fails the test but still yields the first band, so
// the caller has a valid reference and goes on. The reference points into what SkillBands()
// returns, so that list has to outlive the call.
const game::Skill& Band(const std::string& name) {
    for (const game::Skill& s : game::SkillBands())
        if (name == s.name) return s;
    ADD_FAILURE() << "no band " << name;
    return game::SkillBands().front();
}

// The outcome of several runs of one scene: each run adds either one win or one entry to causes,
// in seed order, so wins plus the size of causes is the number of seeds.
struct Played {
    int wins = 0;
    std::vector<std::string> causes;
};

// Plays the scene once for each seed from 1 to seeds, so two skills given the same count meet the
// same seeds. With 4 seeds and one loss, it gives 3 wins and one cause.
Played Play(int scene, const game::Skill& skill, int seeds) {
    Played p;
    for (int seed = 1; seed <= seeds; ++seed) {
        app::LevelRunRequest req{.contentDir = Content(),
                                 .scene = scene,
                                 .seed = static_cast<std::uint64_t>(seed),
                                 .skill = skill};
        const app::LevelRunResult r = app::PlayLevel(req);
        // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns
        // a value. A run that failed marks the test and is then counted below with those not won.
        EXPECT_NE(r.end, app::LevelRunResult::End::Failed) << r.error;
        if (r.end == app::LevelRunResult::End::Won)
            ++p.wins;
        else
            p.causes.push_back(r.cause);
    }
    return p;
}

TEST(Crowd, ASkillBandLosesLevelsThePerfectPlayerWins) {
    // Level 8 mixes water, obstacles and defenders over jumps; level 9 has lanes of blocks between
    // lava gaps, and defenders.
    constexpr int kSeeds = 4;
    // The perfect player goes first and must win every seed: a band's loss says something about
    // its skill only where the level can be won on those seeds.
    for (int scene : {8, 9}) {
        const Played perfect = Play(scene, {}, kSeeds);
        ASSERT_EQ(perfect.wins, kSeeds) << "scene " << scene;
        for (const char* band : {"novice", "middle"}) {
            const Played p = Play(scene, Band(band), kSeeds);
            // One loss in the four seeds is enough. The loop below then requires every run not won
            // to name one of the three dangers, so an empty cause fails too.
            EXPECT_LT(p.wins, kSeeds) << band << " on scene " << scene;
            for (const std::string& cause : p.causes)
                EXPECT_TRUE(cause == "water" || cause == "obstacle" || cause == "caught")
                    << band << " on scene " << scene << " lost to '" << cause << "'";
        }
    }
    // The bands are graded: the weakest wins no more than the strongest over the same seeds.
    EXPECT_LE(Play(9, Band("novice"), kSeeds).wins, Play(9, Band("expert"), kSeeds).wins);
}

// Each way of playing worse, alone, loses a level the perfect player wins, to the danger it
// should: a misjudged landing falls in the water, a wandering aim hits an obstacle, a player who
// never flicks is caught.
TEST(Crowd, EachFlawAloneLosesToItsDanger) {
    // Each row departs from the perfect values 0, 0, 0, true in exactly one place, so a loss can
    // be laid to that one flaw.
    const struct {
        game::Skill skill;
        int scene;
        const char* cause;
    } cases[] = {
        {{"slow", 0.3f, 0, 0, true}, 7, "caught"},
        {{"wandering", 0, 0.9f, 0, true}, 4, "obstacle"},
        {{"misjudging", 0, 0, 1.6f, true}, 9, "water"},
        {{"no flick", 0, 0, 0, false}, 4, "caught"},
    };
    for (const auto& c : cases) {
        const Played p = Play(c.scene, c.skill, 4);
        EXPECT_LT(p.wins, 4) << c.skill.name << " on scene " << c.scene;
        // Other causes may appear among the losses; the expected one has to be there at least
        // once. With no loss at all the list is empty and this fails as well.
        EXPECT_NE(std::find(p.causes.begin(), p.causes.end(), c.cause), p.causes.end())
            << c.skill.name << " on scene " << c.scene << " lost, but never to " << c.cause;
    }
}

// One run at a time: the game's managers are the first live ones of the thread.
std::vector<nlohmann::json> Trace(const game::Skill* skill) {
    // The scene number is given twice, here and in the setup below, and the two have to agree.
    app::LevelContent content(Content(), 2);
    app::LevelRunSetup setup{.scene = 2, .seed = 3, .player = app::Player::BuiltIn};
    // A null skill leaves setup.skill at its default, which gives the built-in run that the others
    // are compared with.
    if (skill) setup.skill = *skill;
    app::LevelRun run(content, setup);
    EXPECT_TRUE(run.ok()) << run.error();
    run.For(40);
    // The events are handed back by value because the run ends with this function.
    return run.events();
}

TEST(Crowd, ThePerfectSkillPlaysAsTheBuiltInPlayer) {
    const std::vector<nlohmann::json> builtIn = Trace(nullptr);
    // Two empty or very short traces would compare equal and prove nothing, so the built-in run
    // must first have produced a good number of events.
    ASSERT_GT(builtIn.size(), 200u);
    // The name is arbitrary: the traces must be equal, so it may not show up in the events.
    const game::Skill perfect{"any name", 0, 0, 0, true};
    EXPECT_EQ(Trace(&perfect), builtIn);
    // The comparison sees a skill: a band's run on the same seed is another run.
    EXPECT_NE(Trace(&Band("expert")), builtIn);
}

// ---------------------------------------------------------------- the report

// Well-formed XML: every tag closed in order, attributes quoted, '&' only in an entity, no stray '<'.
std::string XmlProblem(const std::string& xml) {
    // The groups are the slash of a closing tag, the name, all the attributes, and the slash of a
    // tag that closes itself. Comments and declarations don't match and would be reported as bad
    // tags.
    static const std::regex tag(
        R"(^<(/?)([A-Za-z][-A-Za-z0-9_:]*)((?:\s+[A-Za-z_:][-A-Za-z0-9_:.]*="[^"<]*")*)\s*(/?)>)");
    // Accepts names in small letters and decimal numbers, such as &amp; or &#38;. A hexadecimal
    // reference would be reported as a bare '&'.
    static const std::regex entity(R"(^&(?:[a-z]+|#[0-9]+);)");
    // The names of the tags still open, innermost last. For <g><rect/></g>, g is pushed, rect
    // leaves the stack alone and </g> pops g.
    std::vector<std::string> open;
    // The header has no step because the body moves i: past a whole tag, or by one character of
    // text.
    for (std::size_t i = 0; i < xml.size();) {
        if (xml[i] == '<') {
            std::smatch m;
            // Only 400 characters are looked at, so a longer tag would be reported as bad. The
            // piece needs a name of its own, since m points into it until the end of the branch.
            const std::string rest = xml.substr(i, 400);
            if (!std::regex_search(rest, m, tag)) return "a bad tag at " + rest.substr(0, 60);
            const std::string name = m[2];
            if (m[1] == "/") {
                // A closing tag must match the innermost open one, so <g><a></g> is caught at
                // </g>, although g is open further out.
                if (open.empty() || open.back() != name) return "</" + name + "> closes nothing open";
                open.pop_back();
            } else if (m[4] != "/") {
                open.push_back(name);
            }
            const std::string attrs = m[3];
            // The tag pattern lets any '&' through inside a quoted value, so the attributes are
            // searched again for one that starts no entity.
            for (std::size_t a = attrs.find('&'); a != std::string::npos; a = attrs.find('&', a + 1))
                if (!std::regex_search(attrs.substr(a), entity)) return "a bare '&' in " + attrs;
            i += static_cast<std::size_t>(m.length(0));
        } else {
            // The window of 12 characters has to hold the whole entity, with its '&' and ';'.
            if (xml[i] == '&' && !std::regex_search(xml.substr(i, 12), entity))
                return "a bare '&' at " + xml.substr(i, 20);
            ++i;
        }
    }
    // An empty string means no problem was found. If several tags are left open, only the
    // innermost is named.
    return open.empty() ? "" : "<" + open.back() + "> left open";
}

// Cuts out each drawing from its "<svg" through its "</svg>", in page order; the 6 is the length
// of the closing tag.
std::vector<std::string> Svgs(const std::string& html) {
    std::vector<std::string> out;
    for (std::size_t a = html.find("<svg"); a != std::string::npos; a = html.find("<svg", a + 1)) {
        const std::size_t b = html.find("</svg>", a);
        // A drawing that is never closed is left out and ends the search, so callers see it only
        // as a missing piece.
        if (b == std::string::npos) return out;
        out.push_back(html.substr(a, b + 6 - a));
    }
    return out;
}

// The text searched for includes the closing quote, so a section with a further class beside
// "level" would not count.
int Sections(const std::string& html) {
    int n = 0;
    for (std::size_t a = html.find("<section class=\"level\""); a != std::string::npos;
         a = html.find("<section class=\"level\"", a + 1))
        ++n;
    return n;
}

// A straight track 6 wide and 150 long with a single block at z 40 to 41. The mark keeps a pointer
// into MapKinds(), so that table must outlive the level.
app::ReportLevel FixtureLevel(int scene, const std::string& name) {
    app::ReportLevel l{scene, name, {}};
    app::Footprint track;
    track.Add(rb::Vector3{-3, 0, 0});
    track.Add(rb::Vector3{3, 0, 150});
    l.geometry.track = track;
    l.geometry.pieces.push_back({track, {200, 190, 170, 255}});
    app::Footprint block;
    block.Add(rb::Vector3{-1, 0, 40});
    block.Add(rb::Vector3{1, 1, 41});
    l.geometry.marks.push_back({block, &app::MapKinds()[2]});
    return l;
}

// A crowd whose losses heap up in a few places, of every cause, so that their counts crowd.
std::vector<app::CrowdRun> FixtureRuns(int scene) {
    // The plan supplies the players; the loop below writes their outcomes by index, so the fixture
    // is the same every time and nothing is played.
    std::vector<app::CrowdRun> runs = app::CrowdPlan({scene}, 40);
    const char* causes[] = {"water", "obstacle", "caught", ""};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        app::CrowdRun& r = runs[i];
        // Every fifth run is a win: 8 of 40, which leaves 32 losses.
        if (i % 5 == 4) {
            r.end = app::LevelRunResult::End::Won;
            r.seconds = 40 + static_cast<double>(i % 3);
            continue;
        }
        r.end = app::LevelRunResult::End::Lost;
        // The losses share the four causes evenly, 8 each in 40 runs, the empty cause included.
        r.cause = causes[i % 4];
        r.x = -2.5f + static_cast<float>(i % 6);
        // Odd runs land 80 further along, which makes two heaps. Run 8 is lost at x -0.5, z 41.5
        // and run 3 at x 0.5, z 124.5. No loss goes beyond x 2.5 or z 129, so all lie on the
        // fixture's track.
        r.z = 40 + static_cast<float>(i % 7) * 1.5f + (i % 2 ? 80.0f : 0.0f);
    }
    return runs;
}

// Reads the boxes back from the drawing's text. The pattern needs exactly this order of
// attributes; if the report wrote them otherwise, no box would be found, which the test's minimum
// count of labels would show.
std::vector<app::LabelBox> LabelBoxes(const std::string& svg) {
    static const std::regex rect(
        R"re(<rect class="label" x="([-0-9.]+)" y="([-0-9.]+)" width="([0-9.]+)" height="([0-9.]+)")re");
    std::vector<app::LabelBox> out;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it)
        out.push_back({std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4])});
    return out;
}

TEST(CrowdReport, OneSectionALevelWellFormedSvgAndLabelsApart) {
    const std::vector<app::ReportLevel> levels = {FixtureLevel(1, "level01"),
                                                  FixtureLevel(2, "odd <name> & co")};
    std::vector<app::CrowdRun> runs = FixtureRuns(1);
    // The comma expression sets the scene on the loop's own copy and then yields that copy to be
    // appended.
    for (app::CrowdRun r : FixtureRuns(2)) runs.push_back((r.scene = 2, r));
    const std::string html = app::ReportHtml(levels, runs, nullptr);

    EXPECT_EQ(Sections(html), 2);
    EXPECT_NE(html.find("odd &lt;name&gt; &amp; co"), std::string::npos);
    EXPECT_EQ(html.find("<name>"), std::string::npos);
    EXPECT_EQ(html.find("http://"), html.find("http://www.w3.org/2000/svg")) << "nothing fetched";

    const std::vector<std::string> svgs = Svgs(html);
    ASSERT_GE(svgs.size(), 5u);  // the legend, and a bar chart and a map a level
    int labelled = 0;
    for (const std::string& svg : svgs) {
        EXPECT_EQ(XmlProblem(svg), "") << svg.substr(0, 200);
        const auto boxes = LabelBoxes(svg);
        labelled += static_cast<int>(boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].Overlaps(boxes[j])) << "labels " << i << " and " << j << " overlap";
    }
    EXPECT_GE(labelled, 4) << "the heaps of losses are counted";
    // Every loss is a marker on its level's map: 32 of the 40 players a level lost.
    const std::string map = svgs[2].find("class=\"map\"") != std::string::npos ? svgs[2] : svgs.back();
    int markers = 0;
    // Markers are counted by their <title> elements. Both levels have the same fixture losses, so
    // the number holds for whichever of the two maps was picked above.
    for (std::size_t a = map.find("<title>"); a != std::string::npos; a = map.find("<title>", a + 1))
        ++markers;
    EXPECT_EQ(markers, 32);
}

TEST(CrowdReport, LabelsTakeAFreeSpotOrNone) {
    // A dense grid of anchors: every label placed clears the other labels and every anchor.
    std::vector<app::LabelBox> anchors;
    // Ten columns 18 apart and six rows 16 apart of boxes 12 wide and high: the gaps are 6 across
    // and 4 down. A label of 24 by 13 fits in none of them, so free spots lie only outside the
    // grid, to its right or below it.
    for (int i = 0; i < 60; ++i)
        anchors.push_back({static_cast<float>(i % 10) * 18, static_cast<float>(i / 10) * 16, 12, 12});
    std::vector<int> placed;
    const auto labels = app::PlaceLabels(anchors, 24, 13, {0, 0, 400, 200}, placed);
    // placed has an entry for every anchor, also for those that got no label, while labels holds
    // just the boxes that found a spot.
    ASSERT_EQ(placed.size(), anchors.size());
    // Without a few labels the loops below would have nothing to check.
    EXPECT_GT(labels.size(), 5u);
    EXPECT_LT(labels.size(), anchors.size()) << "so dense a grid leaves some anchors without a label";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_TRUE(labels[i].x >= 0 && labels[i].y >= 0 && labels[i].x + labels[i].w <= 400 &&
                    labels[i].y + labels[i].h <= 200);
        for (std::size_t j = i + 1; j < labels.size(); ++j) EXPECT_FALSE(labels[i].Overlaps(labels[j]));
        for (const auto& a : anchors) EXPECT_FALSE(labels[i].Overlaps(a));
    }
}

// ---------------------------------------------------------------- real players

fs::path Write(const std::string& name, const std::string& text) {
    // The process id keeps test programs running side by side from writing over each other's
    // files; within one program the name must differ.
    const fs::path p = fs::temp_directory_path() / ("crowd-test-" + std::to_string(::getpid()) + "-" + name);
    // The stream is a temporary, so the text is flushed and the file closed by the end of this
    // statement, before anyone reads the path.
    std::ofstream(p) << text;
    return p;
}

TEST(CrowdReport, AnalyticsFilesGiveTheFunnel) {
    // Two sessions: one retries its first level and goes on; a finish counts for the level last
    // started in its own file.
    const fs::path a = Write("a.jsonl",
                             R"({"level":"1","name":"level_started","time":1.0}
{"completed":false,"name":"level_finished","score":0.0,"time":20.0}
{"level":"1","name":"level_started","time":21.0}
{"completed":true,"name":"level_finished","score":0.0,"time":60.0}

{"level":"2","name":"level_started","time":61.0}
{"name":"settings_opened","time":62.0}
)");
    // As the game writes a play: started at the level's load and again at START, one play.
    const fs::path b = Write("b.jsonl", R"({"level":"1","name":"level_started","time":1.0}
{"level":"1","name":"level_started","time":2.0}
{"completed":true,"name":"level_finished","score":0.0,"time":50.0}
)");
    app::Funnel f;
    std::string error;
    ASSERT_TRUE(app::ReadAnalytics(a.string(), f, error)) << error;
    // The same funnel is passed again: counts add up over the files.
    ASSERT_TRUE(app::ReadAnalytics(b.string(), f, error)) << error;
    // Only the two levels make steps: the blank line is skipped and settings_opened adds nothing.
    ASSERT_EQ(f.steps.size(), 2u);
    EXPECT_EQ(f.files, 2);
    EXPECT_EQ(f.steps[0].level, "1");
    // Two starts from the first file, with a finish between them, and one from the second, whose
    // repeated start has no finish between.
    EXPECT_EQ(f.steps[0].started, 3);
    // One completed finish from each file; the finish with completed false at 20.0 doesn't count.
    EXPECT_EQ(f.steps[0].finished, 2);
    EXPECT_EQ(f.steps[1].started, 1);
    EXPECT_EQ(f.steps[1].finished, 0);

    const std::string html =
        app::ReportHtml({FixtureLevel(1, "level01"), FixtureLevel(2, "level02")}, FixtureRuns(1), &f);
    // The cells are level, started, finished, share and name: 2 of 3 is rounded to 67%.
    EXPECT_NE(html.find("<tr><td>1</td><td>3</td><td>2</td><td>67%</td><td>level01</td>"), std::string::npos)
        << html.substr(html.find("class=\"funnel\""), 900);
    EXPECT_NE(html.find("<tr><td>2</td><td>1</td><td>0</td><td>0%</td><td>level02</td>"), std::string::npos)
        << "a start names the level by its scene number";
    fs::remove(a);
    fs::remove(b);
}

TEST(CrowdReport, ABadAnalyticsLineIsRefusedWithFileAndLine) {
    const std::string good = R"({"level":"0","name":"level_started","time":1.0})";
    const struct {
        std::string text, says;
    } cases[] = {
        {good + "\n{\"completed\":tru", ":2: not a JSON object"},
        {good + "\n\n[1,2]\n", ":3: not a JSON object"},
        {good + "\n{\"time\":3}\n", ":2: an event without a \"name\""},
        {R"({"completed":true,"name":"level_finished"})", ":1: level_finished before any level_started"},
        {good + "\n{\"completed\":\"yes\",\"name\":\"level_finished\"}",
         ":2: level_finished without a true or false"},
        {R"({"level":3,"name":"level_started"})", ":1: level_started without a \"level\" string"},
    };
    for (const auto& c : cases) {
        const fs::path p = Write("bad.jsonl", c.text);
        app::Funnel f;
        std::string error;
        EXPECT_FALSE(app::ReadAnalytics(p.string(), f, error)) << c.text;
        // Searching backwards from position 0 can match only at the start, so the message has to
        // begin with file, line and reason but may go on after them.
        EXPECT_EQ(error.rfind(p.string() + c.says, 0), 0u) << error;
        fs::remove(p);
    }
    app::Funnel f;
    std::string error;
    EXPECT_FALSE(app::ReadAnalytics("/nonexistent/analytics.jsonl", f, error));
    // A file that can't be opened has no line to name, so the path is followed directly by the
    // reason.
    EXPECT_EQ(error, "/nonexistent/analytics.jsonl: cannot be read");
}

// ---------------------------------------------------------------- the command

using program::Result;
Result Rebound(const std::string& args) {
    return program::Run(args);
}

TEST(CrowdCommand, PlaysTheCrowdAndWritesTheReport) {
    const fs::path report =
        fs::temp_directory_path() / ("crowd-test-" + std::to_string(::getpid()) + ".html");
    const fs::path analytics = Write("real.jsonl", R"({"level":"1","name":"level_started","time":1.0}
{"completed":true,"name":"level_finished","score":0.0,"time":50.0}
)");
    // Five players a level gives one to each of the five bands, as the output is checked to say.
    const Result r = Rebound("check-levels --seeds 1 --players 5 --workers 2 --report " + report.string() +
                             " --analytics " + analytics.string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(
                  "crowd: 5 simulated players a level (novice 1, casual 1, middle 1, skilled 1, expert 1"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("lost: water obstacle caught"), std::string::npos) << r.output;
    std::ifstream in(report);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The count is written out, so it must change along with the number of levels the command
    // plays.
    EXPECT_EQ(Sections(html), 12);
    EXPECT_NE(html.find("class=\"funnel\""), std::string::npos);
    for (const std::string& svg : Svgs(html)) EXPECT_EQ(XmlProblem(svg), "") << svg.substr(0, 200);
    // Removed here so that the later check for a missing report speaks of the refused run, not
    // this one.
    fs::remove(report);

    const fs::path bad = Write("badline.jsonl", "{\"level\":\"0\",\"name\":\"level_started\"}\nnot json\n");
    // A readable file comes first: one bad line in any of the files given must refuse the whole
    // command.
    const Result refused = Rebound("check-levels --players 5 --report " + report.string() + " --analytics " +
                                   analytics.string() + " " + bad.string());
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.output.find(bad.string() + ":2: not a JSON object"), std::string::npos)
        << refused.output;
    EXPECT_FALSE(fs::exists(report)) << "nothing played, nothing written";
    // Each of these lacks something its option needs, be it check-levels, --players or --report,
    // or gives a count of 0. All must end with code 2, like the bad file above.
    for (const char* args : {"check-levels --report x.html", "check-levels --players 4 --analytics a.jsonl",
                             "--players 4", "check-levels --players 0", "check-levels --workers 2",
                             "--workers 2", "check-levels --players 4 --workers 0"}) {
        const Result e = Rebound(args);
        EXPECT_EQ(e.code, 2) << args << ": " << e.output;
    }
    fs::remove(analytics);
    fs::remove(bad);
}

}  // namespace
