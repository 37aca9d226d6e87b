// Drives the plug-in bundle through the VST3 interface alone, as a host or a validator does. Linux only; run
// by host-checks.sh inside a private product data folder.
//   tambrix-vst3-check PLUGIN_BINARY state-blocks   restores state blocks whose framework trailer
//                                                    ("JUCEPrivateData" and the length before it) lies
//   tambrix-vst3-check PLUGIN_BINARY programs       every program the controller lists has a name
//   tambrix-vst3-check PLUGIN_BINARY non-finite-parameters
//                                                    NaN sent on each parameter while the pads play, then
//                                                    its default: the output stays finite and plays as if
//                                                    the parameter had kept its default all along
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <limits>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Steinberg;

namespace
{
using Bytes = std::vector<std::uint8_t>;

/** A growable in-memory stream; answers only to IBStream and FUnknown. */
class MemoryStream final : public IBStream
{
public:
    // Reading and writing both start at the first byte, so a stream given a saved block is ready
    // to be restored from.
    explicit MemoryStream (Bytes initial = {}) : bytes (std::move (initial)) {}

    tresult PLUGIN_API queryInterface (const TUID queried, void** object) override
    {
        // The size is that of the TUID type: an array parameter is really a pointer, and sizeof
        // (queried) would compare only a pointer's worth of bytes.
        if (std::memcmp (queried, IBStream_iid, sizeof (TUID)) == 0
            || std::memcmp (queried, FUnknown_iid, sizeof (TUID)) == 0)
        {
            addRef();
            *object = this;
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    // Lives on the stack of its user: the count only has to stay balanced.
    uint32 PLUGIN_API addRef() override { return (uint32) ++references; }
    uint32 PLUGIN_API release() override { return (uint32) --references; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Cannot wrap below zero, because position never passes the end. A request beyond the end
        // is a short read, not an error: with 10 bytes left, asking for 64 copies 10, reports 10
        // and still returns kResultOk.
        const auto available = bytes.size() - position;
        const auto n = numBytes < 0 ? 0 : std::min ((size_t) numBytes, available);
        // An empty vector may hand out a null pointer, which memcpy must not get even for zero
        // bytes.
        if (n > 0)
            std::memcpy (buffer, bytes.data() + position, n);
        position += n;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) n;

        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;

        const auto* source = static_cast<const std::uint8_t*> (buffer);

        // Only the part past the end grows the stream, the rest overwrites: at position 8 of 10
        // bytes, writing 4 replaces two, adds two and leaves both size and position at 12.
        if (position + (size_t) numBytes > bytes.size())
            bytes.resize (position + (size_t) numBytes);

        if (numBytes > 0)
            std::memcpy (bytes.data() + position, source, (size_t) numBytes);
        position += (size_t) numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than set and current counts from the end, so with 100 bytes an offset of
        // -8 leads to 92.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position : (int64) bytes.size();

        // The end itself is a valid target, as the place to append. A refused seek leaves the
        // position where it was.
        if (base + pos < 0 || base + pos > (int64) bytes.size())
            return kInvalidArgument;

        position = (size_t) (base + pos);

        if (result != nullptr)
            *result = (int64) position;

        return kResultTrue;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;

        *pos = (int64) position;
        return kResultTrue;
    }

    const Bytes& getBytes() const noexcept { return bytes; }

private:
    Bytes bytes;
    // Invariant: 0 <= position <= bytes.size(). read subtracts without checking and relies on it;
    // seek and write keep it.
    size_t position = 0;
    std::atomic<int> references { 1 };
};

// Twelve 4-byte floats come first, so Main Volume takes bytes 48 to 51 of a saved state.
constexpr size_t mainVolumeOffset = 12 * 4; // after the twelve pad sounds
const char marker[] = "JUCEPrivateData";

float mainVolumeOf (const Bytes& state)
{
    // A state too short to hold the volume reads as -1, which cannot equal the volume the check
    // looks for.
    float value = -1.0f;

    if (state.size() >= mainVolumeOffset + 4)
        std::memcpy (&value, state.data() + mainVolumeOffset, 4);

    return value;
}

/** bytes, then a little-endian 64-bit private-data length and the framework's marker. */
Bytes withTrailer (Bytes bytes, std::uint64_t length)
{
    // Lowest byte first, whatever the machine's own order: a length of 1 becomes a 1 followed by
    // seven zeros.
    for (int i = 0; i < 8; ++i)
        bytes.push_back ((std::uint8_t) (length >> (8 * i)));

    // strlen leaves out the terminating zero, so the marker adds 15 bytes and the whole trailer
    // 23.
    bytes.insert (bytes.end(), marker, marker + std::strlen (marker));
    return bytes;
}

// Plain handles with no destructor: after a successful openPlugin the owner calls closePlugin,
// once everything created from the factory has been released.
struct Plugin
{
    void* library = nullptr;
    IPluginFactory* factory = nullptr;
    TUID componentClass {};
};

bool openPlugin (const char* path, Plugin& plugin)
{
    // RTLD_NOW resolves every function while loading, so a missing symbol fails here with a
    // message instead of in the middle of a check. RTLD_LOCAL keeps the plug-in's symbols out of
    // the lookups of libraries loaded later.
    plugin.library = dlopen (path, RTLD_NOW | RTLD_LOCAL);

    if (plugin.library == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", path, dlerror());
        return false;
    }

    using ModuleEntry = bool (*) (void*);
    using GetFactory = IPluginFactory*(PLUGIN_API*) ();
    auto* entry = reinterpret_cast<ModuleEntry> (dlsym (plugin.library, "ModuleEntry"));
    auto* getFactory = reinterpret_cast<GetFactory> (dlsym (plugin.library, "GetPluginFactory"));

    // The order of the conditions matters: both functions must exist before either is called, and
    // the module's entry function must succeed before the factory is asked for.
    if (entry == nullptr || getFactory == nullptr || ! entry (plugin.library)
        || (plugin.factory = getFactory()) == nullptr)
    {
        std::fprintf (stderr, "%s is not a VST3 module\n", path);
        return false;
    }

    // Takes the first class of the audio effect category. A factory lists other classes too, such
    // as edit controllers, and those are passed over.
    for (int32 i = 0; i < plugin.factory->countClasses(); ++i)
    {
        PClassInfo info {};

        if (plugin.factory->getClassInfo (i, &info) == kResultOk
            && std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            std::memcpy (plugin.componentClass, info.cid, sizeof (TUID));
            return true;
        }
    }

    std::fprintf (stderr, "%s has no audio component class\n", path);
    return false;
}

void closePlugin (Plugin& plugin)
{
    // The factory's code lives in the library, so it is released before the module shuts down, and
    // the library is unloaded last.
    if (plugin.factory != nullptr)
        plugin.factory->release();

    using ModuleExit = bool (*)();

    if (auto* exitModule = reinterpret_cast<ModuleExit> (dlsym (plugin.library, "ModuleExit")))
        exitModule();

    dlclose (plugin.library);
}

// The caller owns the result and ends it with terminate() and then release(). Null means that
// nothing is left to clean up: an object that would not initialise has already been released here,
// without terminate(), as it never started.
template <typename Interface>
Interface* createInitialised (const Plugin& plugin, const TUID classId, const TUID interfaceId)
{
    Interface* object = nullptr;

    if (plugin.factory->createInstance (classId, interfaceId, reinterpret_cast<void**> (&object)) != kResultOk
        || object == nullptr)
        return nullptr;

    if (object->initialize (nullptr) != kResultOk)
    {
        object->release();
        return nullptr;
    }

    return object;
}

// A successful query adds a reference, so the caller releases the returned pointer as well as the
// object it asked.
template <typename Interface>
Interface* queryInterface (FUnknown* object, const TUID interfaceId)
{
    void* result = nullptr;
    return object->queryInterface (interfaceId, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

/** The controller of a component, connected to it both ways as a host connects them; released with it. */
class ConnectedController
{
public:
    // Needs a component that names a separate controller class. On any failure the members
    // obtained so far are kept for the destructor and get() returns null, so callers have one
    // thing to test. The component is borrowed and must outlive this object.
    ConnectedController (const Plugin& plugin, Vst::IComponent& component)
    {
        TUID controllerClass {};

        if (component.getControllerClassId (controllerClass) != kResultOk)
            return;

        controller = createInitialised<Vst::IEditController> (plugin, controllerClass, Vst::IEditController_iid);
        componentPoint = queryInterface<Vst::IConnectionPoint> (&component, Vst::IConnectionPoint_iid);
        controllerPoint = controller != nullptr
                              ? queryInterface<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid)
                              : nullptr;

        // Connects both directions or neither, which lets the single flag tell the destructor what
        // to undo.
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            controllerPoint->connect (componentPoint);
            componentPoint->connect (controllerPoint);
            isConnected = true;
        }
    }

    ~ConnectedController()
    {
        // Undoes the constructor backwards: the two sides part while both still exist, then the
        // connection points go, and the controller is terminated and released last. The component
        // is left to its owner.
        if (isConnected)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }

        for (FUnknown* object : { (FUnknown*) controllerPoint, (FUnknown*) componentPoint })
            if (object != nullptr)
                object->release();

        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
    }

    /** Null unless the controller exists and is connected. */
    Vst::IEditController* get() const noexcept { return isConnected ? controller : nullptr; }

private:
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
    bool isConnected = false;

    ConnectedController (const ConnectedController&) = delete;
    ConnectedController& operator= (const ConnectedController&) = delete;
};

/** A fresh component restores block; returns the state it then saves (empty when anything failed). */
Bytes restoreAndSave (const Plugin& plugin, const Bytes& block)
{
    auto* component = createInitialised<Vst::IComponent> (plugin, plugin.componentClass, Vst::IComponent_iid);

    if (component == nullptr)
        return {};

    // The result of setState is ignored on purpose: a damaged block may be refused or partly used.
    // What counts is that the component survives it and can still save.
    MemoryStream in (block);
    (void) component->setState (&in);

    Bytes saved;
    MemoryStream out;

    if (component->getState (&out) == kResultOk)
        saved = out.getBytes();

    component->terminate();
    component->release();
    return saved;
}

// Counted in this process only; main turns it into the exit code. A child process reports trouble
// through its own exit status instead.
int failures = 0;

void fail (const std::string& why, const std::string& what)
{
    std::fprintf (stderr, "FAIL %s: %s\n", why.c_str(), what.c_str());
    ++failures;
}

// Saves a state, changes the volume in it, then restores that state with well-formed and damaged
// trailers. Each case uses a fresh component, so nothing carries over from the one before.
void checkStateBlocks (const Plugin& plugin)
{
    // The plug-in's own state with an unusual Main Volume, cut before the framework's trailer.
    const auto saved = restoreAndSave (plugin, {});
    const auto trailerSize = 8 + std::strlen (marker);

    // The least that can be edited is 48 + 4 + 23 = 75 bytes. An empty result, which is how
    // restoreAndSave reports a failure, stops here too.
    if (saved.size() < mainVolumeOffset + 4 + trailerSize)
        return fail ("saving", "the component saved no state");

    auto edited = saved;
    // 0.3125 is 5/16, which a float holds exactly, so the restored value can be compared with !=
    // and no tolerance.
    const float volume = 0.3125f;
    std::memcpy (edited.data() + mainVolumeOffset, &volume, 4);

    std::uint64_t privateSize = 0;
    std::memcpy (&privateSize, saved.data() + saved.size() - trailerSize, 8);
    // From the end backwards a saved block holds the 23-byte trailer, the private data and an
    // 8-byte zero word. With 20 private bytes, 23 + 20 + 8 = 51 bytes are cut and only the
    // processor's own state remains.
    const Bytes processorState (edited.begin(), edited.end() - (std::ptrdiff_t) (trailerSize + privateSize + 8));
    const auto n = (std::uint64_t) processorState.size();

    struct Case
    {
        Bytes block;
        bool keepsVolume;
        const char* why;
    };

    // The first case is the control: if it fails, the volume offset or the cutting is wrong and
    // the others prove little. The 23-byte block carries no volume, so only a whole state
    // afterwards is asked of it. A length of n reaches back exactly to the block's first byte.
    const Case cases[] = {
        { edited, true, "a block the framework wrote itself restores" },
        { withTrailer ({}, 1), false, "a 23-byte block whose length reaches before its start" },
        { withTrailer (processorState, n), true, "a length that leaves no room for the leading zero word" },
        { withTrailer (processorState, 0xfffffff0ull), true, "a length near 2^32" },
        { withTrailer (processorState, ~0ull), true, "a length of 2^64 - 1, which wraps the subtraction" },
    };

    for (const auto& c : cases)
    {
        const auto after = restoreAndSave (plugin, c.block);

        // A component that fails to start or save gives an empty state, so the size comparison
        // catches that as well.
        if (after.size() != saved.size())
            fail (c.why, "the component did not save a whole state afterwards");
        else if (c.keepsVolume && mainVolumeOf (after) != volume)
            fail (c.why, "Main Volume is " + std::to_string (mainVolumeOf (after)) + ", not the block's");
    }
}

/** What a validator's program scan asks: the controller, connected to its component, names every program. */
void checkPrograms (const Plugin& plugin)
{
    auto* component = createInitialised<Vst::IComponent> (plugin, plugin.componentClass, Vst::IComponent_iid);

    if (component == nullptr)
        return fail ("programs", "no component");

    {
        // The inner scope makes the controller disconnect and go away before the component is
        // terminated below.
        const ConnectedController controller (plugin, *component);
        auto* units = controller.get() != nullptr
                          ? queryInterface<Vst::IUnitInfo> (controller.get(), Vst::IUnitInfo_iid)
                          : nullptr;

        if (units == nullptr)
        {
            fail ("programs", "the controller or its connection and unit interfaces are missing");
        }
        else
        {
            if (units->getProgramListCount() < 1)
                fail ("programs", "no program list");

            for (int32 list = 0; list < units->getProgramListCount(); ++list)
            {
                Vst::ProgramListInfo info {};

                if (units->getProgramListInfo (list, info) != kResultOk || info.programCount < 1)
                {
                    fail ("programs", "program list " + std::to_string (list) + " has no programs");
                    continue;
                }

                for (int32 program = 0; program < info.programCount; ++program)
                {
                    Vst::String128 name {};

                    // A successful call that leaves the text empty counts as a missing name.
                    if (units->getProgramName (info.id, program, name) != kResultOk || name[0] == 0)
                        fail ("programs", "program " + std::to_string (program) + " has no name");
                }
            }

            units->release();
        }
    }

    component->terminate();
    component->release();
}

// Shared by the three stack objects below. It adds no reference, as their counts are constant. One
// pointer serves both interfaces because each class has a single base, which itself derives from
// FUnknown.
template <typename Object>
tresult answerQuery (Object* object, const TUID own, const TUID queried, void** result)
{
    if (std::memcmp (queried, own, sizeof (TUID)) == 0 || std::memcmp (queried, FUnknown_iid, sizeof (TUID)) == 0)
    {
        *result = object;
        return kResultOk;
    }

    *result = nullptr;
    return kNoInterface;
}

/** One point (at offset 0) for one parameter: what a host sends when automation jumps. Lives on its user's
    stack, like the two lists below.
*/
class OneValueQueue final : public Vst::IParamValueQueue
{
public:
    OneValueQueue (Vst::ParamID idToSend, double valueToSend) : id (idToSend), value (valueToSend) {}

    tresult PLUGIN_API queryInterface (const TUID queried, void** object) override
    {
        return answerQuery (this, Vst::IParamValueQueue_iid, queried, object);
    }

    // Always 1, as nothing is counted: the object lives until its scope ends, so the receiver must
    // not use it after the process call.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return 1; }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& pointValue) override
    {
        if (index != 0)
            return kResultFalse;

        sampleOffset = 0;
        pointValue = value;
        return kResultTrue;
    }

    // The list is input only, so points offered by the receiver are refused.
    tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

private:
    Vst::ParamID id;
    double value;
};

// Refers to the queue without owning it, so the queue must be declared first and live at least as
// long.
class OneParameterChange final : public Vst::IParameterChanges
{
public:
    explicit OneParameterChange (OneValueQueue& queueToSend) : queue (queueToSend) {}

    tresult PLUGIN_API queryInterface (const TUID queried, void** object) override
    {
        return answerQuery (this, Vst::IParameterChanges_iid, queried, object);
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override { return 1; }
    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override { return index == 0 ? &queue : nullptr; }
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

private:
    OneValueQueue& queue;
};

class EventList final : public Vst::IEventList
{
public:
    tresult PLUGIN_API queryInterface (const TUID queried, void** object) override
    {
        return answerQuery (this, Vst::IEventList_iid, queried, object);
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getEventCount() override { return (int32) events.size(); }

    tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
    {
        if (index < 0 || index >= (int32) events.size())
            return kResultFalse;

        e = events[(size_t) index];
        return kResultTrue;
    }

    tresult PLUGIN_API addEvent (Vst::Event& e) override
    {
        events.push_back (e);
        return kResultTrue;
    }

    void addNoteOn (int16 pitch, float velocity, int32 sampleOffset)
    {
        // The empty braces zero the remaining fields, which puts the note on bus 0 and channel 0.
        // A note id of -1 says that the host gives none.
        Vst::Event e {};
        e.sampleOffset = sampleOffset;
        e.type = Vst::Event::kNoteOnEvent;
        e.noteOn.pitch = pitch;
        e.noteOn.velocity = velocity;
        e.noteOn.noteId = -1;
        events.push_back (e);
    }

private:
    std::vector<Vst::Event> events;
};

// listParameters fails when the controller publishes fewer than this and ignores those after it,
// so the number must follow the plug-in's own list.
constexpr int numOwnParameters = 141;

// Three parallel lists: the same index means the same parameter in each.
struct ParameterList
{
    std::vector<Vst::ParamID> ids;
    std::vector<double> defaults;
    std::vector<std::string> names;
};

std::string toAscii (const Vst::String128 text)
{
    std::string result;

    // Stops after 128 units even without a terminating zero. Anything outside ASCII becomes a
    // question mark, which is enough for a message.
    for (int i = 0; i < 128 && text[i] != 0; ++i)
        result += text[i] < 128 ? (char) text[i] : '?';

    return result;
}

/** The plug-in's own parameters (they come first) as the controller publishes them. */
bool listParameters (Vst::IEditController* controller, ParameterList& list)
{
    // A null controller is allowed, so the result of ConnectedController::get() can be passed on
    // unchecked: the list stays empty and the function returns false.
    for (int32 i = 0; controller != nullptr && i < numOwnParameters && i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};

        if (controller->getParameterInfo (i, info) != kResultOk)
            break;

        list.ids.push_back (info.id);
        list.defaults.push_back (info.defaultNormalizedValue);
        list.names.push_back (toAscii (info.title));
    }

    return (int) list.ids.size() == numOwnParameters;
}

constexpr int blockSize = 512;
constexpr int numBlocks = 24;
// The second round of the twelve pads starts here, so each pad is struck once after the NaN and
// once after the default.
constexpr int defaultsBlock = 12;

/** A fresh component plays one note a block at 48 kHz, through the twelve pads twice. With a parameter index,
    NaN goes to that parameter with the first block and its default with defaultsBlock: for an even index as a
    point of the block's parameter changes, for an odd one through the controller's setParamNormalized just
    before the block. Appends both channels of every block to out and names the parameter; false when the
    component does not set up or process.
*/
bool renderPattern (const Plugin& plugin, int parameterIndex, std::vector<float>& out, std::string& name)
{
    auto* component = createInitialised<Vst::IComponent> (plugin, plugin.componentClass, Vst::IComponent_iid);

    if (component == nullptr)
        return false;

    auto* processor = queryInterface<Vst::IAudioProcessor> (component, Vst::IAudioProcessor_iid);
    auto isRendered = processor != nullptr;

    if (isRendered)
    {
        const ConnectedController controller (plugin, *component);
        ParameterList parameters;
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
        // The sample rate and block size must be set while the component is still inactive, so
        // this comes before setActive.
        isRendered = listParameters (controller.get(), parameters) && processor->setupProcessing (setup) == kResultOk;

        if (isRendered)
        {
            component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
            component->activateBus (Vst::kEvent, Vst::kInput, 0, true);
            component->setActive (true);
            processor->setProcessing (true);
            name = parameterIndex >= 0 ? parameters.names[(size_t) parameterIndex] : "";
        }

        // isRendered can turn false during the loop, so this remembers that the component was
        // activated and has to be stopped.
        const auto isActive = isRendered;

        std::vector<float> left (blockSize), right (blockSize);
        float* channels[] = { left.data(), right.data() };

        for (int block = 0; block < numBlocks && isRendered; ++block)
        {
            Vst::AudioBusBuffers output;
            output.numChannels = 2;
            output.channelBuffers32 = channels;

            EventList notes;
            // Pitches run from 36 to 47 and velocities from 0.4 to 0.95. The offsets move through
            // the block and wrap inside it: block 12 plays at 492, block 13 at 533 - 512 = 21.
            notes.addNoteOn ((int16) (36 + block % 12), 0.4f + 0.05f * (float) (block % 12), (block * 41) % blockSize);

            const auto isChanged = parameterIndex >= 0 && (block == 0 || block == defaultsBlock);
            // For the reference run's index of -1 the remainder is -1, not 1, so this is false
            // there.
            const auto isThroughController = parameterIndex % 2 == 1;
            const auto id = isChanged ? parameters.ids[(size_t) parameterIndex] : 0;
            const auto value = ! isChanged  ? 0.0
                               : block == 0 ? std::numeric_limits<double>::quiet_NaN()
                                            : parameters.defaults[(size_t) parameterIndex];
            OneValueQueue queue (id, value);
            OneParameterChange change (queue);

            if (isChanged && isThroughController)
                controller.get()->setParamNormalized (id, value);

            Vst::ProcessData data;
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = blockSize;
            data.numOutputs = 1;
            data.outputs = &output;
            data.inputEvents = &notes;
            // Null in blocks without a change, so the placeholder id and value of 0 never reach
            // the plug-in.
            data.inputParameterChanges = isChanged && ! isThroughController ? &change : nullptr;

            isRendered = processor->process (data) == kResultTrue;
            // Each block adds 512 left samples and then 512 right ones. checkNonFiniteParameters
            // relies on this layout to tell where a sample lies.
            out.insert (out.end(), left.begin(), left.end());
            out.insert (out.end(), right.begin(), right.end());
        }

        if (isActive)
        {
            // The reverse of the start: processing stops before the component is deactivated.
            processor->setProcessing (false);
            component->setActive (false);
        }

        processor->release();
    }

    component->terminate();
    component->release();
    return isRendered;
}

bool writeAll (int fd, const std::vector<char>& bytes)
{
    size_t done = 0;

    while (done < bytes.size())
    {
        // write may accept fewer bytes than offered, so the loop goes on from where it stopped.
        const auto written = write (fd, bytes.data() + done, bytes.size() - done);

        if (written <= 0)
            return false;

        done += (size_t) written;
    }

    return true;
}

/** renderPattern in a child process that loads the plug-in itself: the plug-in's random play draws from one
    sequence per process, so only a fresh process plays the samples the reference played. The child sends the
    parameter's name and a newline, then the samples.
*/
bool renderInFreshProcess (const char* path, int parameterIndex, std::vector<float>& out, std::string& name)
{
    int pipeEnds[2];

    if (pipe (pipeEnds) != 0)
        return false;

    // Nothing has loaded the plug-in in the parent at this point, so the child starts with the
    // plug-in's process-wide state untouched.
    const auto child = fork();

    if (child == 0)
    {
        close (pipeEnds[0]);
        Plugin plugin;
        std::vector<float> samples;
        std::string childName;
        auto isRendered = openPlugin (path, plugin) && renderPattern (plugin, parameterIndex, samples, childName);

        std::vector<char> message (childName.begin(), childName.end());
        message.push_back ('\n');
        const auto* first = reinterpret_cast<const char*> (samples.data());
        message.insert (message.end(), first, first + samples.size() * sizeof (float));
        isRendered = isRendered && writeAll (pipeEnds[1], message);
        // _exit leaves at once, without the exit handlers and buffered output inherited from the
        // parent. The exit status tells the parent whether the whole message was sent.
        _exit (isRendered ? 0 : 1);
    }

    // The parent must close its own copy of the write end, or the reading below would never see
    // the end of the data.
    close (pipeEnds[1]);
    std::vector<char> bytes;
    char chunk[65536];

    // Reads everything before waiting for the child. The samples alone are 24 * 2 * 512 * 4 =
    // 98304 bytes, more than a Linux pipe holds by default (65536), so a child nobody reads from
    // would block and never exit.
    for (ssize_t n; (n = read (pipeEnds[0], chunk, sizeof (chunk))) > 0;)
        bytes.insert (bytes.end(), chunk, chunk + n);

    close (pipeEnds[0]);
    int status = 0;

    // The failed fork is tested first because waitpid (-1) would wait for any child. A child
    // killed by a signal has not exited normally and counts as a failure too.
    if (child < 0 || waitpid (child, &status, 0) != child || ! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return false;

    // The first newline ends the name, so a parameter name must not contain one.
    const auto nameEnd = std::find (bytes.begin(), bytes.end(), '\n');

    if (nameEnd == bytes.end())
        return false;

    name.assign (bytes.begin(), nameEnd);
    // The 1 is the newline. The samples start at an arbitrary byte after it, so they are copied
    // into aligned floats, not read in place.
    out.resize ((size_t) (bytes.end() - nameEnd - 1) / sizeof (float));
    std::memcpy (out.data(), &*nameEnd + 1, out.size() * sizeof (float));
    return true;
}

// Renders the pattern once untouched and once per parameter, each time in a process of its own,
// and compares the runs sample by sample.
void checkNonFiniteParameters (const char* path)
{
    std::vector<float> reference;
    std::string none;

    if (! renderInFreshProcess (path, -1, reference, none) || reference.size() != (size_t) (numBlocks * 2 * blockSize))
        return fail ("non-finite parameters", "the reference pattern did not render");

    auto loudest = 0.0f;

    for (auto sample : reference)
        loudest = std::max (loudest, std::abs (sample));

    // Without this, a plug-in that plays nothing would pass, since silence equals silence for
    // every parameter.
    if (! (loudest > 0.01f))
        return fail ("non-finite parameters", "the reference pattern is silent: no instrument plays");

    for (int index = 0; index < numOwnParameters; ++index)
    {
        std::vector<float> samples;
        std::string name;

        if (! renderInFreshProcess (path, index, samples, name) || samples.size() != reference.size())
        {
            fail ("NaN on parameter " + std::to_string (index), "the pattern did not render");
            continue;
        }

        const auto what = "NaN on " + name + " (" + std::to_string (index) + ")";

        for (size_t i = 0; i < samples.size(); ++i)
        {
            // Sample 13000 lies in block 13000 / 1024 = 12, at 13000 - 12288 = 712, which is the
            // right channel's sample 200. Block 12 is the first after the default was sent.
            const auto block = (int) (i / (2 * blockSize));
            const auto where = "block " + std::to_string (block) + (block < defaultsBlock ? " (NaN)" : " (default)")
                               + ", sample " + std::to_string (i % (2 * blockSize));

            if (! std::isfinite (samples[i]))
            {
                fail (what, "non-finite output at " + where);
                break;
            }

            // Compares the bits, so even 0 against -0 counts as a difference. The blocks played
            // under NaN must match as well. Only the first difference is reported for each
            // parameter, as later ones usually follow from it.
            if (std::memcmp (&samples[i], &reference[i], sizeof (float)) != 0)
            {
                fail (what,
                      "output differs from a fresh instance's at " + where + ": " + std::to_string (samples[i]) + " vs "
                          + std::to_string (reference[i]));
                break;
            }
        }
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Any other number of arguments leaves the name empty, which matches no check and leads to the
    // usage text with exit code 2. Exit code 1 means a failed check or a plug-in that did not
    // load.
    const std::string check = argc == 3 ? argv[2] : "";

    if (check == "non-finite-parameters")
    {
        // Loads the plug-in in a process of its own for every run.
        checkNonFiniteParameters (argv[1]);
    }
    else if (check == "state-blocks" || check == "programs")
    {
        Plugin plugin;

        if (! openPlugin (argv[1], plugin))
            return 1;

        if (check == "state-blocks")
            checkStateBlocks (plugin);
        else
            checkPrograms (plugin);

        // The checks have released all their components by now, as unloading requires.
        closePlugin (plugin);
    }
    else
    {
        std::fprintf (stderr, "usage: tambrix-vst3-check PLUGIN_BINARY state-blocks|programs|non-finite-parameters\n");
        return 2;
    }

    if (failures == 0)
        std::printf ("%s: passed\n", check.c_str());

    return failures == 0 ? 0 : 1;
}
