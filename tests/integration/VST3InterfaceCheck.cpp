// Drives the plug-in bundle through the VST3 interface alone, as a host or a validator does. Linux only; run
// by host-checks.sh inside a private product data folder.
//   tambrix-vst3-check PLUGIN_BINARY state-blocks   restores state blocks whose framework trailer
//                                                    ("JUCEPrivateData" and the length before it) lies
//   tambrix-vst3-check PLUGIN_BINARY programs       every program the controller lists has a name
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
using Bytes = std::vector<std::uint8_t>;

/** A growable in-memory stream; answers only to IBStream and FUnknown. */
class MemoryStream final : public IBStream
{
public:
    explicit MemoryStream (Bytes initial = {}) : bytes (std::move (initial)) {}

    // Success hands the caller a reference of its own to release. Any other interface id gets a
    // null pointer, so the caller never sees a stale one.
    tresult PLUGIN_API queryInterface (const TUID queried, void** object) override
    {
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

    // Reading past the end is not an error: with 10 bytes and position 8, a request for 4 delivers
    // 2 and still returns kResultOk. The caller learns of the shortfall only through numBytesRead.
    // A negative count reads nothing.
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // Cannot wrap below zero, because read, write and seek all keep position at or below the
        // size.
        const auto available = bytes.size() - position;
        const auto n = numBytes < 0 ? 0 : std::min ((size_t) numBytes, available);
        if (n > 0)
            std::memcpy (buffer, bytes.data() + position, n);
        position += n;

        if (numBytesRead != nullptr)
            *numBytesRead = (int32) n;

        return kResultOk;
    }

    // Overwrites from the current position and grows the buffer only for what reaches past the
    // end: 4 bytes at position 8 of 10 replace two and add two.
    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;

        const auto* source = static_cast<const std::uint8_t*> (buffer);

        if (position + (size_t) numBytes > bytes.size())
            bytes.resize (position + (size_t) numBytes);

        // Skips the copy for an empty write, where source may be null.
        if (numBytes > 0)
            std::memcpy (bytes.data() + position, source, (size_t) numBytes);
        position += (size_t) numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Any mode other than set or current counts from the end.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position : (int64) bytes.size();

        // The position just behind the last byte is allowed, so a write there appends. A refused
        // seek leaves both the position and *result as they were.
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

    // The reference is valid only while the stream lives; a caller that needs the bytes longer
    // must copy them.
    const Bytes& getBytes() const noexcept { return bytes; }

private:
    Bytes bytes;
    size_t position = 0;
    // The initial 1 stands for the owner itself.
    std::atomic<int> references { 1 };
};

constexpr size_t mainVolumeOffset = 12 * 4; // after the twelve pad sounds
const char marker[] = "JUCEPrivateData";

float mainVolumeOf (const Bytes& state)
{
    // Stays -1 when the state is too short to contain the value.
    float value = -1.0f;

    if (state.size() >= mainVolumeOffset + 4)
        std::memcpy (&value, state.data() + mainVolumeOffset, 4);

    return value;
}

/** bytes, then a little-endian 64-bit private-data length and the framework's marker. */
Bytes withTrailer (Bytes bytes, std::uint64_t length)
{
    // Shifting writes the lowest byte first whatever the machine's byte order: length 1 becomes 01
    // followed by seven zero bytes.
    for (int i = 0; i < 8; ++i)
        bytes.push_back ((std::uint8_t) (length >> (8 * i)));

    // strlen leaves out the terminating zero, so the marker adds 15 bytes and the whole trailer is
    // 23.
    bytes.insert (bytes.end(), marker, marker + std::strlen (marker));
    return bytes;
}

// Has no destructor: after a successful openPlugin, closePlugin must be called to give back the
// factory and the library.
struct Plugin
{
    void* library = nullptr;
    IPluginFactory* factory = nullptr;
    TUID componentClass {};
};

bool openPlugin (const char* path, Plugin& plugin)
{
    // RTLD_NOW resolves the functions at load time, so a missing one is reported here and not in
    // the middle of a check. RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded
    // later.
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
    // the module is initialised before its factory is requested.
    if (entry == nullptr || getFactory == nullptr || ! entry (plugin.library)
        || (plugin.factory = getFactory()) == nullptr)
    {
        std::fprintf (stderr, "%s is not a VST3 module\n", path);
        return false;
    }

    // The first class in the audio effect category wins; classes of other kinds are passed over.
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

// Runs in the reverse order of opening. The factory's code lives in the library, so it must be
// released before the module exits and the library is unloaded.
void closePlugin (Plugin& plugin)
{
    if (plugin.factory != nullptr)
        plugin.factory->release();

    using ModuleExit = bool (*)();

    if (auto* exitModule = reinterpret_cast<ModuleExit> (dlsym (plugin.library, "ModuleExit")))
        exitModule();

    dlclose (plugin.library);
}

// Returns an object the caller owns and must terminate and then release, or nullptr when creation
// or initialisation failed.
template <typename Interface>
Interface* createInitialised (const Plugin& plugin, const TUID classId, const TUID interfaceId)
{
    Interface* object = nullptr;

    if (plugin.factory->createInstance (classId, interfaceId, reinterpret_cast<void**> (&object)) != kResultOk
        || object == nullptr)
        return nullptr;

    // No host context is passed. An object that fails here is only released, since its
    // initialisation never completed.
    if (object->initialize (nullptr) != kResultOk)
    {
        object->release();
        return nullptr;
    }

    return object;
}

// The result carries its own reference, to be released separately from object, which must not be
// null.
template <typename Interface>
Interface* queryInterface (FUnknown* object, const TUID interfaceId)
{
    void* result = nullptr;
    return object->queryInterface (interfaceId, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

/** A fresh component restores block; returns the state it then saves (empty when anything failed). */
Bytes restoreAndSave (const Plugin& plugin, const Bytes& block)
{
    // A new component for each call keeps one block's values from showing up in the result of the
    // next.
    auto* component = createInitialised<Vst::IComponent> (plugin, plugin.componentClass, Vst::IComponent_iid);

    if (component == nullptr)
        return {};

    MemoryStream in (block);
    (void) component->setState (&in);

    Bytes saved;
    MemoryStream out;

    // The result of setState is ignored above because damaged blocks may be rejected; what counts
    // is that the component can still save afterwards.
    if (component->getState (&out) == kResultOk)
        saved = out.getBytes();

    component->terminate();
    component->release();
    return saved;
}

// Shared by all checks and turned into the exit code by main, so a check can report several
// failures and carry on.
int failures = 0;

void fail (const std::string& why, const std::string& what)
{
    std::fprintf (stderr, "FAIL %s: %s\n", why.c_str(), what.c_str());
    ++failures;
}

void checkStateBlocks (const Plugin& plugin)
{
    // The plug-in's own state with an unusual Main Volume, cut before the framework's trailer.
    const auto saved = restoreAndSave (plugin, {});
    const auto trailerSize = 8 + std::strlen (marker);

    // Guards the fixed offsets used below: 48 bytes before the volume, 4 for it and 23 of trailer
    // make at least 75.
    if (saved.size() < mainVolumeOffset + 4 + trailerSize)
        return fail ("saving", "the component saved no state");

    auto edited = saved;
    // 0.3125 is 5/16 and exact in binary, so the restored value can be compared without a
    // tolerance.
    const float volume = 0.3125f;
    std::memcpy (edited.data() + mainVolumeOffset, &volume, 4);

    std::uint64_t privateSize = 0;
    // The length stands at the start of the trailer, 23 bytes before the end.
    std::memcpy (&privateSize, saved.data() + saved.size() - trailerSize, 8);
    // Behind the processor's bytes come 8 zero bytes, the private data and the trailer. With 10
    // private bytes, 8 + 10 + 23 = 41 bytes are cut from the end.
    const Bytes processorState (edited.begin(), edited.end() - (std::ptrdiff_t) (trailerSize + privateSize + 8));
    const auto n = (std::uint64_t) processorState.size();

    struct Case
    {
        Bytes block;
        bool keepsVolume;
        const char* why;
    };

    // In the last three blocks the processor's bytes are intact and only the length lies, so the
    // volume must survive. With length n, the private data would reach back to the very first
    // byte, with no room for the 8 bytes before it.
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

        // An empty result, meaning that creation or saving failed, is caught by this comparison
        // too.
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
    TUID controllerClass {};

    if (component == nullptr || component->getControllerClassId (controllerClass) != kResultOk)
        return fail ("programs", "no component or no controller class");

    // The controller is a separate object with its own class id, which the component supplies.
    auto* controller = createInitialised<Vst::IEditController> (plugin, controllerClass, Vst::IEditController_iid);
    auto* componentPoint = queryInterface<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
    auto* controllerPoint =
        controller != nullptr ? queryInterface<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid) : nullptr;
    auto* units = controller != nullptr ? queryInterface<Vst::IUnitInfo> (controller, Vst::IUnitInfo_iid) : nullptr;

    if (componentPoint == nullptr || controllerPoint == nullptr || units == nullptr)
    {
        fail ("programs", "the controller or its connection and unit interfaces are missing");
    }
    else
    {
        // Each side is told about the other, since one call sets up only one direction.
        controllerPoint->connect (componentPoint);
        componentPoint->connect (controllerPoint);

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
                // Zeroed for each program, so a call that reports success without writing anything
                // still counts as nameless.
                Vst::String128 name {};

                if (units->getProgramName (info.id, program, name) != kResultOk || name[0] == 0)
                    fail ("programs", "program " + std::to_string (program) + " has no name");
            }
        }

        // The link is undone while both objects are still initialised, before either is
        // terminated.
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }

    // Each successful query added a reference. The casts give the list one element type, and
    // interfaces that were not found are null and skipped.
    for (FUnknown* object : { (FUnknown*) units, (FUnknown*) controllerPoint, (FUnknown*) componentPoint })
        if (object != nullptr)
            object->release();

    if (controller != nullptr)
    {
        controller->terminate();
        controller->release();
    }

    component->terminate();
    component->release();
}
} // namespace

int main (int argc, char** argv)
{
    // A wrong number of arguments leaves the name empty, which matches no check and leads to the
    // usage text.
    const std::string check = argc == 3 ? argv[2] : "";

    if (check != "state-blocks" && check != "programs")
    {
        std::fprintf (stderr, "usage: tambrix-vst3-check PLUGIN_BINARY state-blocks|programs\n");
        // Exit code 2 marks wrong usage, apart from 1 for a plug-in that does not load or fails a
        // check.
        return 2;
    }

    Plugin plugin;

    if (! openPlugin (argv[1], plugin))
        return 1;

    if (check == "state-blocks")
        checkStateBlocks (plugin);
    else
        checkPrograms (plugin);

    // By now the checks have released the objects they used, so no plug-in code is needed after
    // the unload.
    closePlugin (plugin);

    if (failures == 0)
        std::printf ("%s: passed\n", check.c_str());

    return failures == 0 ? 0 : 1;
}
