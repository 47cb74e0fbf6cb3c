/*
 * Builds composite objects from a template's ordered child entries and keeps each child tied to
 * its entry. Creating a Bundle makes its constructor call addBundleChilds, which creates a child
 * per entry whose template is found; a child that is itself a bundle builds its own children the
 * same way first. The child id is the entry's index, and the later lookups of transformation and
 * input id depend on it. Nested building and pre-caching share file-level depth counters, and
 * variant numbering shares one counter, so none of this is meant for several threads at once.
 * Messages go to the children before the bundle handles them itself.
 */
#include "engine/world/objects/Bundle.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/console/ConsoleObjects.h"
#include "core/diagnostics/Debug.h"
#include "core/math/MathUtils.h"
#include "core/strings/StringUtils.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/module/WorldWrappers.h"

namespace vorn::mox2::world {

int randomCounter = 1;
int BundleTemplate::mActiveMemberId = 0;

namespace {

const Mat4 bundleIdentity;
const Mat4 templateIdentity;

// A template whose children contain it again would build (or pre-cache)
// without end; mod scripts can make such a cycle. Nesting stops here.
constexpr int kMaxBundleDepth = 32;
// Numbered variants of one child (name1 .. nameN): pre-caching looks each
// up, so the count is a loop over template names.
constexpr int kMostRandomGeometries = 1000;

// Depth of the bundle nesting being built or pre-cached.
struct DepthGuard {
    // Counts the level on entry and gives it back on every way out, early returns included. The
    // outermost call is level 1, so level 32 still runs and level 33 is refused.
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool tooDeep(const char* what, const std::string& name) const
    {
        if (m_depth <= kMaxBundleDepth)
            return false;
        Debug(DT_Warning, __FILE__, __LINE__, "") << "Bundle template " << name << " nests deeper than "
                                                 << kMaxBundleDepth << " levels; " << what << " stops there";
        return true;
    }
    int& m_depth;
};

int buildDepth = 0;
int preCacheDepth = 0;
// The templates whose children are being built, outermost first. A
// template met again inside its own children is a cycle: with two such
// entries the depth limit alone would still build 2^32 objects.
std::vector<const BundleTemplate*> buildStack;

// The entry's name, or its next numbered variant.
std::string childName(const BundleTemplate::TemplateInfo& entry)
{
    const int n = entry.m_randomGeometries;
    if (n <= 0)
        return entry.m_name;
    // The counter is shared, so variants rotate across all entries and are not random. With n = 3
    // and the counter at 1, the names end in 2, 3, 1, 2; a counter left at 5 by a larger entry
    // restarts at 1.
    if (++randomCounter > n)
        randomCounter = 1;
    return formatString("%s%d", entry.m_name.c_str(), randomCounter);
}

} // namespace

void setRotationFromAngles(Mat4& m, const Vec3& angles)
{
    const Vec3 position = m.getPosition();
    m.setIdentity();
    m.setPosition(position);
    rotateAboutLine(m, m.getRow(1), angles.x);
    rotateAboutLine(m, m.getRow(0), angles.y);
    rotateAboutLine(m, m.getRow(2), angles.z);
}

IObjectTemplate* BundleTemplate::TemplateInfo::getCachedObjectTemplate()
{
    // Only a found template is kept, so a name that is registered later is still picked up on a
    // later call. After that a change of m_name has no effect until the cached pointer is cleared.
    if (!m_cachedTemplate && objectTemplateManager)
        m_cachedTemplate = objectTemplateManager->getTemplate(m_name);
    return m_cachedTemplate;
}

IBase* BundleTemplate::queryInterface(unsigned int iid) const
{
    // BundleTemplate has two IBase bases, so the cast is needed to return the address of the
    // IBundleTemplate part. No reference is added here, and getBundleTransformation releases none.
    if (iid == IID_IBundleTemplate)
        return static_cast<IBundleTemplate*>(const_cast<BundleTemplate*>(this));
    return SimpleObjectTemplate::queryInterface(iid);
}

void* BundleTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_BundleTemplate)
        return this;
    return SimpleObjectTemplate::queryImplementation(classId);
}

IObject* BundleTemplate::createObject() const
{
    return new Bundle(this);
}

bool BundleTemplate::preCache() const
{
    if (!SimpleObjectTemplate::preCache())
        return false;
    DepthGuard depth(preCacheDepth);
    // Reaching the limit counts as success, so it does not fail the templates above. The results
    // of the children are ignored as well.
    if (depth.tooDeep("pre-caching", getName()))
        return true;
    for (const auto& entry : m_children) {
        if (entry->m_randomGeometries > 0) {
            if (!objectTemplateManager)
                continue;
            // The reflection tree sets the count unchecked.
            const int variants = std::min(entry->m_randomGeometries, kMostRandomGeometries);
            for (int v = 1; v <= variants; ++v)
                if (IObjectTemplate* t = objectTemplateManager->getTemplate(formatString("%s%d", entry->m_name.c_str(), v)))
                    t->preCache();
        } else if (IObjectTemplate* t = entry->getCachedObjectTemplate()) {
            t->preCache();
        }
    }
    return true;
}

void BundleTemplate::addBundleChilds(IObject* parent) const
{
    DepthGuard depth(buildDepth);
    if (depth.tooDeep("building children", getName()))
        return;
    // Searched before this template is pushed, or it would find itself every time. If A holds B
    // and B holds A, the inner A is still created, but without children.
    if (std::find(buildStack.begin(), buildStack.end(), this) != buildStack.end()) {
        Debug(DT_Warning, __FILE__, __LINE__, "") << "Bundle template " << getName()
                                                 << " contains itself; its children are not built again";
        return;
    }
    struct StackEntry {
        explicit StackEntry(const BundleTemplate* t) { buildStack.push_back(t); }
        ~StackEntry() { buildStack.pop_back(); }
        StackEntry(const StackEntry&) = delete;
        StackEntry& operator=(const StackEntry&) = delete;
    } onStack(this);
    int index = 0;
    for (const auto& entry : m_children) {
        const std::string name = childName(*entry);
        IObjectTemplate* t = objectTemplateManager ? objectTemplateManager->getTemplate(name) : nullptr;
        if (t) {
            if (IObject* child = t->createObject()) {
                // The id is a signed char, so it equals the entry index from 0 to 127.
                child->setChildId(static_cast<signed char>(index));
                parent->addChild(child);
                child->setRelativeTransformation(entry->m_transformation);
                // Runs last, once the child has its id, its parent and its place.
                child->init();
            }
        }
        // Counted even when no child was made, so a missing template does not shift the ids of the
        // children after it.
        ++index;
    }
}

void BundleTemplate::addTemplate(const std::string& name)
{
    m_children.push_back(new TemplateInfo(name));
    mActiveMemberId = getNoTemplates() - 1;
}

void BundleTemplate::removeTemplate(int i)
{
    if (TemplateInfo* entry = getInfo(i)) {
        // getInfo has checked the range, so the iterator is valid. Later entries move down by one
        // index.
        m_children.erase(m_children.begin() + i);
        delete entry;
    }
}

BundleTemplate::~BundleTemplate()
{
    clearTemplateList();
}

void BundleTemplate::clearTemplateList()
{
    for (TemplateInfo* entry : m_children)
        delete entry;
    m_children.clear();
}

BundleTemplate::TemplateInfo* BundleTemplate::getInfo(int i) const
{
    if (i < 0 || i >= getNoTemplates())
        return nullptr;
    return m_children[static_cast<std::size_t>(i)];
}

void BundleTemplate::setTransformation(const Mat4& m, int i)
{
    if (TemplateInfo* entry = getInfo(i)) {
        for (int r = 0; r < 4; ++r)
            entry->m_transformation.setRow(r, m.getRow(r));
        // Forces the last column to 0, 0, 0, 1, whatever m held there, so the entry stays a plain
        // rotation and position matrix.
        for (int r = 0; r < 4; ++r)
            entry->m_transformation(r, 3) = r == 3 ? 1.0f : 0.0f;
    }
}

std::string BundleTemplate::getTemplate(int i) const
{
    const TemplateInfo* entry = getInfo(i);
    return entry ? entry->m_name : std::string();
}

const Mat4& BundleTemplate::getTransformation(int i) const
{
    const TemplateInfo* entry = getInfo(i);
    return entry ? entry->m_transformation : templateIdentity;
}

void BundleTemplate::setInputId(int id, int i)
{
    if (TemplateInfo* entry = getInfo(i))
        entry->m_inputId = id;
}

void BundleTemplate::setPosition(const Vec3& p, int i)
{
    if (TemplateInfo* entry = getInfo(i))
        entry->setPosition(p);
}

Vec3 BundleTemplate::getPosition(int i) const
{
    const TemplateInfo* entry = getInfo(i);
    return entry ? entry->getPosition() : Vec3();
}

void BundleTemplate::setRotation(const Vec3& angles, int i)
{
    if (TemplateInfo* entry = getInfo(i))
        setRotationFromAngles(entry->m_transformation, angles);
}

Vec3 BundleTemplate::getRotation(int i) const
{
    const TemplateInfo* entry = getInfo(i);
    // Worked out from the matrix, not from m_rotation, which setRotation above leaves alone too.
    // Yaw comes back between -180 and 180, so a yaw set as 270 does not read back as 270.
    return entry ? Vec3(vorn::mox2::getRotation<float>(entry->m_transformation)) : Vec3();
}

void BundleTemplate::setRandomGeometries(int n, int i)
{
    // 0 or less (-1 at first) uses the name unchanged and loops over nothing.
    if (n > 0 && !consoleValueInRange("ObjectTemplate.randomGeometries", n, 0, kMostRandomGeometries))
        return;
    if (TemplateInfo* entry = getInfo(i))
        entry->m_randomGeometries = n;
}

void BundleTemplate::setActiveTemplate(int i)
{
    if (getInfo(i))
        mActiveMemberId = i;
}

std::string BundleTemplate::listTemplates() const
{
    std::ostringstream out;
    int index = 0;
    for (const auto& entry : m_children)
        out << index++ << ' ' << entry->m_name << '\n';
    return out.str();
}

// The object.

Bundle::Bundle(const BundleTemplate* t) : SimpleObject(t)
{
    // t must not be null. A class derived from Bundle is not constructed yet at this point, so its
    // overrides are not reached while the children are added.
    t->addBundleChilds(this);
}

const Mat4& Bundle::getBundleTransformation() const
{
    if (!m_parent || !m_parent->m_template)
        return bundleIdentity;
    auto* parentTemplate = static_cast<IBundleTemplate*>(m_parent->m_template->queryInterface(IID_IBundleTemplate));
    if (!parentTemplate)
        return bundleIdentity;
    return parentTemplate->getTransformation(getChildId());
}

void Bundle::setInputId(signed char id)
{
    Object::setInputId(id);
    const BundleTemplate* t = bundleTemplate();
    for (IObject* child = m_firstChild; child; child = child->m_nextSibling) {
        const BundleTemplate::TemplateInfo* entry = t ? t->getInfo(child->getChildId()) : nullptr;
        if (!entry)
            continue;
        // An entry id of -1 means the child takes the bundle's own id: with id 3, an entry at -1
        // passes on 3 and an entry at 5 passes on 5.
        child->setInputId(entry->m_inputId >= 0 ? static_cast<signed char>(entry->m_inputId) : id);
    }
}

void Bundle::handleMessage(TemplateMessage message, IPlayer* player)
{
    // A child may detach itself while it handles the message (an exploding
    // part), so its next sibling is taken first.
    for (IObject* child = m_firstChild; child;) {
        IObject* next = child->m_nextSibling;
        child->handleMessage(message, player);
        child = next;
    }

    const BundleTemplate* t = bundleTemplate();
    if (t && t->getExplodePartAtDestroy() && message == TM_DESTROYED) {
        IArmor* armor = findArmor();
        if (armor && armor->isSendingMessage()) {
            updateFlags(OF_HAS_UPDATE, 0);
            if (IObject* parent = m_parent) {
                parent->removeChild(this);
                // Found through the saved parent, since this part has just been taken out of the
                // tree.
                IObject* root = rootObjectOf(parent);
                const float r = root->getBoundingRadius();
                // Aims away from the root and upward. A part 2 units beside a root of radius 1
                // gives (2, 2, 0), normalised to about (0.71, 0.71, 0), so it leaves at about
                // (7.1, 7.1, 0).
                Vec3 d = getAbsolutePosition();
                d.y += 2.0f * r;
                d = d - root->getAbsolutePosition();
                d.normalize();
                if (m_physicsNode) {
                    m_physicsNode->setPositionalSpeed(d * 10.0f);
                    m_physicsNode->setRotationalSpeed(Vec3(0.0f, 0.0f, 0.0f));
                }
            }
        }
    }
    SimpleObject::handleMessage(message, player);
}

} // namespace vorn::mox2::world

namespace vorn::mox2::tool {

Vec3 roundVec3(Vec3 v, float)
{
    // Adding a half before the cut takes 1.2346 to 1234.6, then 1235.1, then 1235, which gives
    // 1.235.
    auto round3 = [](float c) { return std::trunc(c * 1000.0f + 0.5f) / 1000.0f; };
    return Vec3(round3(v.x), round3(v.y), round3(v.z));
}

} // namespace vorn::mox2::tool
