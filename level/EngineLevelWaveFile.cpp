/*
 * Turns a level's XML wave text into live generators and enemy groups, and fills gaps in the enemy
 * unit table from a second XML text. WaveFileReader first parses and checks the whole wave text
 * into plain structs, throwing at the first defect, so LoadWaveGenerators has created no object
 * and changed no level data when a text is rejected. It then builds the generators, attaches
 * groups to them by road and wave number, and initialises the generators last. Document order
 * matters: a wave item is tied to a generator only if an "init" read before it names the same
 * road.
 */
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "core/DataManager.h"
#include "core/Managers.h"
#include "engine/Culture.h"
#include "engine/DocumentLimits.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Templates.h"
#include "level/DataLevel.h"
#include "level/EnemyGroup.h"
#include "level/EngineLevel.h"
#include "level/WaveGenerator.h"

namespace {

// A wave file as read, before anything is created from it.
struct GroupEntry {
    std::string name;
    WaveGroupVelosity velosity = WaveGroupVelosity::normal;
    std::string type;
    // Empty optional means the attribute was absent, which stays distinct from an attribute given
    // as an empty string.
    std::optional<std::string> position;
    float radius = 1;
    float ccount = 1, cinterval = 1, cmoney = 1, chealth = 1, carmor = 1, cpower = 1;
    int delay = 0;
};
struct GeneratorEntry {
    std::string road;
    // ReadInit demands each of these from the text, so the defaults do not reach a created
    // generator.
    float dcount = 1, dcountpow = 2, dintervalpow = 2, startcount = 5, startinterval = 1, endinterval = 0.1f;
};
struct WaveEntry {
    int number = 0;
    std::string road;
    // Recorded while reading, from the roads named up to that point. LoadWaveGenerators still
    // creates the groups of an entry without a generator but attaches them to none.
    bool hasGenerator = false;
    std::vector<GroupEntry> groups;
};
struct WaveFile {
    bool hasDifficulty = false;
    // Order is easy, medium, hard, nightmare; ReadInit fills it and LoadWaveGenerators unpacks it
    // by index, so both must change together.
    float difficulty[4] = {};
    std::vector<GeneratorEntry> generators;
    std::vector<WaveEntry> waves;
};

// Good for one Read, which moves the result out. It keeps references to the text and the road
// table, so both must outlive it.
class WaveFileReader {
public:
    WaveFileReader(const std::string& text, const OrderedMap<std::string, Ref<PathLevel>>& roads)
        : text_(text), roads_(roads) {}

    WaveFile Read() {
        pugi::xml_document doc;
        // Stays negative when the refusal has no position in the text, which selects the message
        // without a line number.
        std::ptrdiff_t offset = -1;
        std::string refused = DocumentLimits::LoadXml(doc, text_, pugi::parse_default, DocumentLimits::MaxBytes, &offset);
        if (!refused.empty())
            throw std::runtime_error(offset < 0 ? "refused: " + refused
                                                : "not well-formed XML (" + refused + ") at line " +
                                                      std::to_string(LineOf(offset)));
        pugi::xml_node root = doc.document_element();
        if (!root) throw std::runtime_error("no root element");
        if (std::string(root.name()) != "wavegenerator")
            throw std::runtime_error("the root element is \"" + std::string(root.name()) + "\", not \"wavegenerator\"");
        Walk(root);
        // Generators come only from items inside "init", so this also rejects a text with no
        // "init" at all.
        if (file_.generators.empty()) throw std::runtime_error("its \"init\" names no road");
        // The explicit move is needed because file_ is a member, which a plain return would copy.
        return std::move(file_);
    }

private:
    int LineOf(ptrdiff_t offset) const {
        int line = 1;
        for (ptrdiff_t i = 0; i < offset && i < static_cast<ptrdiff_t>(text_.size()); ++i)
            if (text_[static_cast<size_t>(i)] == '\n') ++line;
        return line;
    }
    [[noreturn]] void Fail(const pugi::xml_node& node, const std::string& what) const {
        throw std::runtime_error("line " + std::to_string(LineOf(node.offset_debug())) + ": " + what);
    }
    // Rejects only a missing attribute. One that is present but empty is returned as an empty
    // string and left to the caller.
    std::string Required(const pugi::xml_node& node, const char* attribute) const {
        pugi::xml_attribute a = node.attribute(attribute);
        if (!a) Fail(node, "\"" + std::string(node.name()) + "\" has no \"" + attribute + "\"");
        return a.value();
    }
    // Takes the text apart from the attribute name, which serves only the error message; this lets
    // optional attributes be tested first and then parsed here. Parsing ignores the user's locale.
    float Number(const pugi::xml_node& node, const char* attribute, const std::string& text) const {
        float value = 0;
        if (!TryParseFloatInvariant(text, value, NumberStyles::FloatWithThousands))
            Fail(node, "\"" + std::string(attribute) + "\" is not a number: \"" + text + "\"");
        return value;
    }
    float RequiredNumber(const pugi::xml_node& node, const char* attribute) const {
        return Number(node, attribute, Required(node, attribute));
    }
    int Integer(const pugi::xml_node& node, const char* attribute, const std::string& text) const {
        int value = 0;
        if (!TryParseIntInvariant(text, value, NumberStyles::Integer))
            Fail(node, "\"" + std::string(attribute) + "\" is not a whole number: \"" + text + "\"");
        return value;
    }

    // Goes depth first in document order and looks through unknown elements, so "init" and "wave"
    // may sit at any depth below the root. It does not descend into those two, whose readers
    // search their own content.
    void Walk(const pugi::xml_node& node) {
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            std::string name = child.name();
            if (name == "init") ReadInit(child);
            else if (name == "wave") ReadWave(child);
            else Walk(child);
        }
    }

    // A further "init" overwrites the difficulties but adds to the generators, and a road repeated
    // across the two fails just as it does within one.
    void ReadInit(const pugi::xml_node& init) {
        const char* names[4] = {"difficultyeasy", "difficultymedium", "difficultyhard", "difficultynightmare"};
        for (int i = 0; i < 4; ++i) file_.difficulty[i] = RequiredNumber(init, names[i]);
        file_.hasDifficulty = true;
        for (const pugi::xpath_node& x : init.select_nodes(".//item")) {
            pugi::xml_node item = x.node();
            GeneratorEntry g;
            g.road = Required(item, "road");
            g.dcount = RequiredNumber(item, "dcount");
            g.dcountpow = RequiredNumber(item, "dcountpow");
            g.dintervalpow = RequiredNumber(item, "dintervalpow");
            g.startcount = RequiredNumber(item, "startcount");
            g.startinterval = RequiredNumber(item, "startinterval");
            g.endinterval = RequiredNumber(item, "endinterval");
            if (!generatorRoads_.insert(g.road).second) Fail(item, "road \"" + g.road + "\" is named twice in \"init\"");
            if (!roads_.Contains(g.road)) Fail(item, "road \"" + g.road + "\" is not a road of the level");
            file_.generators.push_back(std::move(g));
        }
    }

    // Several "wave" elements may share a number as long as their roads differ: wave 3 on roads A
    // and B passes, a second wave 3 on A fails.
    void ReadWave(const pugi::xml_node& wave) {
        int number = Integer(wave, "number", Required(wave, "number"));
        for (const pugi::xpath_node& x : wave.select_nodes(".//item")) {
            pugi::xml_node item = x.node();
            WaveEntry entry;
            entry.number = number;
            entry.road = Required(item, "road");
            entry.hasGenerator = generatorRoads_.count(entry.road) != 0;
            // Recorded before the groups are read, so an item without groups still claims its wave
            // and road, and a later duplicate fails.
            if (!waveRoads_.insert({number, entry.road}).second)
                Fail(item, "road \"" + entry.road + "\" is given twice for wave " + std::to_string(number));
            ReadGroups(item, entry);
            // An item without groups produces no entry, so its road gets no list for this wave.
            if (!entry.groups.empty()) file_.waves.push_back(std::move(entry));
        }
    }

    // One run of consecutive "enemygroup" elements; another run in the same item would give the
    // road's wave twice.
    void ReadGroups(const pugi::xml_node& item, WaveEntry& entry) {
        // Nodes are identified by their internal object, since two groups may have identical names
        // and attributes.
        std::set<pugi::xml_node_struct*> inRun;
        // Searches all descendants, so the run may begin below a wrapper element rather than
        // directly under the item.
        pugi::xml_node first = item.find_node([](pugi::xml_node n) { return std::string(n.name()) == "enemygroup"; });
        if (!first) return;
        for (pugi::xml_node n = first; n; n = n.next_sibling()) {
            if (n.type() == pugi::node_comment) continue;
            // Indentation does not end the run, because parse_default keeps no whitespace-only
            // text nodes. Real text or a different element does.
            if (n.type() != pugi::node_element || std::string(n.name()) != "enemygroup") break;
            inRun.insert(n.internal_object());
            entry.groups.push_back(ReadGroup(n));
        }
        // Searches the whole item again, so this also catches a group nested inside another group
        // or placed under a different parent.
        pugi::xml_node stray = item.find_node([&](pugi::xml_node n) {
            return std::string(n.name()) == "enemygroup" && !inRun.count(n.internal_object());
        });
        if (stray)
            Fail(stray, "a second run of \"enemygroup\" gives road \"" + entry.road + "\" twice for wave " +
                            std::to_string(entry.number));
    }

    GroupEntry ReadGroup(const pugi::xml_node& n) {
        GroupEntry g;
        g.name = Required(n, "name");
        std::string velosity = Required(n, "velosity");
        if (velosity == "normal") g.velosity = WaveGroupVelosity::normal;
        else if (velosity == "average") g.velosity = WaveGroupVelosity::average;
        else if (velosity == "min") g.velosity = WaveGroupVelosity::min;
        else if (velosity == "max") g.velosity = WaveGroupVelosity::max;
        else {
            // A number is accepted in place of a name: "2" selects the enumerator with value 2.
            // The range check comes before the cast, so "4" and "-1" are refused rather than
            // becoming values with no enumerator.
            int member = -1;
            if (!TryParseIntInvariant(velosity, member, NumberStyles::Integer) || member < 0 || member > 3)
                Fail(n, "\"velosity\" is none of normal, average, min, max: \"" + velosity + "\"");
            g.velosity = static_cast<WaveGroupVelosity>(member);
        }
        g.type = Required(n, "type");
        if (pugi::xml_attribute a = n.attribute("position")) g.position = std::string(a.value());
        // Missing and empty are treated alike here and keep the default of 1, unlike the required
        // coefficients below.
        if (pugi::xml_attribute a = n.attribute("radius"); a && *a.value()) g.radius = Number(n, "radius", a.value());
        g.ccount = RequiredNumber(n, "ccount");
        g.cinterval = RequiredNumber(n, "cinterval");
        g.cmoney = RequiredNumber(n, "cmoney");
        g.chealth = RequiredNumber(n, "chealth");
        g.carmor = RequiredNumber(n, "carmor");
        // Zero is allowed; only negative values are refused.
        if (g.carmor < 0) Fail(n, "\"carmor\" is below 0");
        g.cpower = RequiredNumber(n, "cpower");
        if (pugi::xml_attribute a = n.attribute("delay"); a && *a.value()) g.delay = Integer(n, "delay", a.value());
        return g;
    }

    const std::string& text_;
    const OrderedMap<std::string, Ref<PathLevel>>& roads_;
    WaveFile file_;
    // Filled by ReadInit, which uses it to refuse repeated roads, and consulted by ReadWave to set
    // hasGenerator.
    std::set<std::string> generatorRoads_;
    std::set<std::pair<int, std::string>> waveRoads_;
};

// An object from a template, or a bare object when the scene registered no such template.
template <class T>
T* CreateFromTemplate(const std::string& templateName, const std::string& name) {
    // The bare object also covers an Instantiate that returns null, so the code below has an
    // object either way.
    GameObject* object = Templates::Exists(templateName) ? Templates::Instantiate(templateName) : nullptr;
    if (!object) object = GameObject::Create(name);
    object->SetName(name);
    // A component already on the template is reused along with its settings; adding one is the
    // fallback.
    T* component = object->GetComponent<T>();
    return component ? component : object->AddComponent<T>();
}

}  // namespace

// Only supplements rows that already exist, so the unit table must be filled beforehand. Missing
// level data, an empty resource name or an unloadable text leaves the table as it is.
void EngineLevel::LoadEnemyCoefficient() {
    DataLevel* data = Managers::dataLevel.Get();
    if (!data || data->xml_Coefficient.empty()) return;
    std::optional<std::string> text = Resources::LoadText(data->xml_Coefficient);
    if (!text) return;
    DataManager::DataTable table = DataManager::GetDoubleDictionaryFromXml(*text, data->xml_Coefficient);
    for (const auto& [rowName, columns] : table) {
        UnitEnemyData* row = Dictionary_UnitEnemyData.Find(rowName);
        if (!row) continue;
        for (const auto& [column, value] : columns) {
            float number = 0;
            // A column already present in the row wins over the text, and a value that does not
            // parse as a plain number is skipped.
            if (!row->Dictionary_Data.Contains(column) && DataManager::TryParsePlainNumber(value, number))
                row->Dictionary_Data.TryAdd(column, number);
        }
    }
}

void EngineLevel::LoadWaveGenerators(const std::string& xml_text) {
    DataLevel* data = Managers::dataLevel.Get();
    if (!data) throw std::runtime_error("the level scene has no level data");
    // Must stay ahead of the writes below: a reader exception then leaves the difficulties and the
    // generator list untouched.
    WaveFile file = WaveFileReader(xml_text, data->DictionaryPathLevel).Read();

    if (file.hasDifficulty) {
        data->Difficulty_Easy_Value = file.difficulty[0];
        data->Difficulty_Medium_Value = file.difficulty[1];
        data->Difficulty_Hard_Value = file.difficulty[2];
        data->Difficulty_Nightmare_Value = file.difficulty[3];
    }
    // Remembers the generators made in this call so that their Init can wait until the groups are
    // attached.
    std::vector<WaveGenerator*> added;
    for (const GeneratorEntry& entry : file.generators) {
        auto* g = CreateFromTemplate<WaveGenerator>(WaveGeneratorTemplate, entry.road);
        g->pathLevelName = entry.road;
        g->DIFFICULTY_COUNT = entry.dcount;
        g->DIFFICULTY_COUNT_POW = entry.dcountpow;
        g->DIFFICULTY_INTERVAL_POW = entry.dintervalpow;
        g->START_COUNT = entry.startcount;
        g->START_INTERVAL = entry.startinterval;
        g->END_INTERVAL = entry.endinterval;
        _DictionaryWaveGeneratorList.TryAdd(entry.road, g);
        added.push_back(g);
    }
    for (const WaveEntry& wave : file.waves) {
        std::vector<Ref<EnemyGroup>> list;
        for (const GroupEntry& entry : wave.groups) {
            // Wave 3 with a group named "tank" gives an object called "Wave 3 tank".
            auto* group = CreateFromTemplate<EnemyGroup>(EnemyGroupTemplate,
                                                         "Wave " + std::to_string(wave.number) + " " + entry.name);
            group->UnitName = entry.name;
            group->GroupType = entry.type;
            group->GroupPosition = entry.position;
            group->GroupVelosity = entry.velosity;
            group->GroupRadius = entry.radius;
            group->CountCoefficient = entry.ccount;
            group->IntervalCoefficient = entry.cinterval;
            group->GroupDelay = entry.delay;
            group->MoneyCoefficient = entry.cmoney;
            group->HealthCoefficient = entry.chealth;
            group->ArmorCoefficient = entry.carmor;
            group->PowerCoefficient = entry.cpower;
            // Runs after all the fields above are set, so Init sees the values of the entry and
            // not the component's defaults.
            group->Init();
            list.push_back(group);
        }
        if (!wave.hasGenerator) continue;
        // The reader allows one item per wave number and road, so this assignment cannot replace a
        // list attached earlier from the same text.
        if (Ref<WaveGenerator>* g = _DictionaryWaveGeneratorList.Find(wave.road); g && g->Get())
            (*g)->Dictionary_EnemyGroup[wave.number] = std::move(list);
    }
    // Comes last so that each generator has its complete set of waves when Init runs.
    for (WaveGenerator* g : added) g->Init();
}
