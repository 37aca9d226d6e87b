#include "processor/SamplerEngine.h"

#include "processor/SharedInstrument.h"
#include "processor/ShelfBank.h"

#include <algorithm>

namespace
{
/** A mono voice's frames [range.first, range.end) as interleaved stereo, both channels the same value. */
void spreadMono (const float* mono, float* stereo, SamplerVoice::FrameRange range) noexcept
{
    for (int k = range.first; k < range.end; ++k)
        stereo[2 * k] = stereo[2 * k + 1] = mono[k];
}
} // namespace

SamplerEngine::SamplerEngine()
    : cleanBus ((size_t) (2 * maxBlockSize)), reverbSendLeft ((size_t) maxBlockSize),
      reverbSendRight ((size_t) maxBlockSize), dirtSendLeft ((size_t) maxBlockSize),
      dirtSendRight ((size_t) maxBlockSize), voiceFrames ((size_t) (numVoices * 2 * chunkFrames)),
      monoFrames ((size_t) (numVoices * chunkFrames))
{
}

SamplerEngine::~SamplerEngine()
{
    clearBanks();
}

void SamplerEngine::prepare (double newSampleRate) noexcept
{
    // A zero, negative or NaN rate falls back to 44.1 kHz, because noteOn divides by this value.
    sampleRate = newSampleRate > 0.0 ? (float) newSampleRate : 44100.0f;

    // A running voice was started with a rate computed for the old sample rate, so it is stopped
    // rather than carried over.
    for (auto& voice : voices)
        voice.stop();
}

void SamplerEngine::noteOn (int sound,
                            int sampleOffset,
                            int velocityIndex,
                            float pan,
                            float gain,
                            float reverbSend,
                            float dirtMix,
                            float pitch,
                            float transient,
                            float decay,
                            float lowShelfGain,
                            float highShelfGain) noexcept
{
    if (! isValidSound (sound))
        return;

    SamplerVoice* chosen = nullptr;

    for (auto& voice : voices)
    {
        if (! voice.isActive())
        {
            chosen = &voice;
            break;
        }
    }

    if (chosen == nullptr)
    {
        chosen = &voices[0];

        for (auto& voice : voices)
            if (voice.getStartCounter() < chosen->getStartCounter())
                chosen = &voice;
    }

    // Samples are recorded at 44.1 kHz.
    const auto rate = pitch * (44100.0f / sampleRate);
    const auto* sample = sounds.getBank (sound)->pickSample (velocityIndex, random);

    if (sample == nullptr)
        return;

    chosen->start (*sample,
                   noteCounter++,
                   sampleOffset,
                   gain,
                   pan,
                   rate,
                   reverbSend,
                   dirtMix,
                   transient,
                   decay,
                   lowShelfGain,
                   highShelfGain,
                   sampleRate);
}

void SamplerEngine::noteOn (const NoteOnArguments& note) noexcept
{
    noteOn (note.sound,
            note.sampleOffset,
            note.velocityIndex,
            note.pan,
            note.gain,
            note.reverbSend,
            note.dirtMix,
            note.pitch,
            note.transient,
            note.decay,
            note.lowShelfGain,
            note.highShelfGain);
}

void SamplerEngine::renderBlock (int numFrames) noexcept
{
    numFrames = std::clamp (numFrames, 0, maxBlockSize);

    std::fill_n (cleanBus.data(), 2 * numFrames, 0.0f);
    std::fill_n (reverbSendLeft.data(), numFrames, 0.0f);
    std::fill_n (reverbSendRight.data(), numFrames, 0.0f);
    std::fill_n (dirtSendLeft.data(), numFrames, 0.0f);
    std::fill_n (dirtSendRight.data(), numFrames, 0.0f);

    int numActive = 0;

    for (auto& voice : voices)
        if (voice.isActive())
            activeVoices[numActive++] = &voice;

    // Voice by voice rather than frame by frame, in chunks: each voice's frames are read and shaped, then the
    // shelves run for several voices at once in SSE lanes (their recurrences overlap), then the voices are added
    // to the buses in voice order. Every bus sample still receives the same products in the same order.
    const SamplerBuses buses {
        cleanBus.data(), reverbSendLeft.data(), reverbSendRight.data(), dirtSendLeft.data(), dirtSendRight.data()
    };

    SamplerVoice::FrameRange ranges[numVoices];
    float* frames[numVoices];
    float* shaped[numVoices]; // a mono voice's own frames, a value per frame; a stereo voice's are its frames

    for (int v = 0; v < numActive; ++v)
    {
        frames[v] = voiceFrames.data() + (size_t) (v * 2 * chunkFrames);
        shaped[v] = activeVoices[v]->isMono() ? monoFrames.data() + (size_t) (v * chunkFrames) : frames[v];
    }

    for (int offset = 0; offset < numFrames; offset += chunkFrames)
    {
        const auto n = std::min (chunkFrames, numFrames - offset);

        for (int v = 0; v < numActive; ++v)
            ranges[v] = activeVoices[v]->renderShaped (n, shaped[v]);

        // Voices sounding through the whole chunk go four or two at a time (mono ones four at a time among
        // themselves first); the others alone.
        SamplerVoice* full[numVoices];
        float* fullFrames[numVoices];
        SamplerVoice* mono[numVoices];
        const float* monoShaped[numVoices];
        float* monoFiltered[numVoices];
        int numFull = 0, numMono = 0;

        for (int v = 0; v < numActive; ++v)
        {
            const auto isFull = ranges[v].first == 0 && ranges[v].end == n;
            const auto isMono = activeVoices[v]->isMono();

            if (isFull && isMono)
            {
                mono[numMono] = activeVoices[v];
                monoShaped[numMono] = shaped[v];
                monoFiltered[numMono++] = frames[v];
                continue;
            }

            if (isMono)
                spreadMono (shaped[v], frames[v], ranges[v]);

            if (isFull)
            {
                full[numFull] = activeVoices[v];
                fullFrames[numFull++] = frames[v];
            }
            else if (ranges[v].first < ranges[v].end)
            {
                ShelfBank::filterPair (*activeVoices[v], frames[v], nullptr, nullptr, ranges[v]);
            }
        }

        int m = 0;

        for (; m + 8 <= numMono; m += 8)
            ShelfBank::filterMonoGroups<2> (mono + m, monoShaped + m, monoFiltered + m, { 0, n });

        for (; m + 4 <= numMono; m += 4)
            ShelfBank::filterMonoGroups<1> (mono + m, monoShaped + m, monoFiltered + m, { 0, n });

        for (; m < numMono; ++m)
        {
            spreadMono (monoShaped[m], monoFiltered[m], { 0, n });
            full[numFull] = mono[m];
            fullFrames[numFull++] = monoFiltered[m];
        }

        int f = 0;

        for (; f + 8 <= numFull; f += 8)
            ShelfBank::filterGroups<2> (full + f, fullFrames + f, { 0, n });

        for (; f + 4 <= numFull; f += 4)
            ShelfBank::filterGroups<1> (full + f, fullFrames + f, { 0, n });

        for (; f + 2 <= numFull; f += 2)
            ShelfBank::filterPair (*full[f], fullFrames[f], full[f + 1], fullFrames[f + 1], { 0, n });

        if (f < numFull)
            ShelfBank::filterPair (*full[f], fullFrames[f], nullptr, nullptr, { 0, n });

        // Four voices in a row that sound through the whole chunk go in one pass over the buses.
        const auto soundsThroughout = [&] (int v) { return ranges[v].first == 0 && ranges[v].end == n; };

        for (int v = 0; v < numActive;)
        {
            if (v + 4 <= numActive && soundsThroughout (v) && soundsThroughout (v + 1) && soundsThroughout (v + 2)
                && soundsThroughout (v + 3))
            {
                SamplerVoice::addFourToBuses (activeVoices + v, frames + v, { 0, n }, buses, offset);
                v += 4;
                continue;
            }

            if (ranges[v].first < ranges[v].end)
                activeVoices[v]->addToBuses (frames[v], ranges[v], buses, offset);

            ++v;
        }
    }
}

void SamplerEngine::playInstrument (std::shared_ptr<const SharedInstrument> instrumentToPlay)
{
    clearBanks();

    if (instrumentToPlay == nullptr)
        return;

    sounds.copyBanksOf (instrumentToPlay->getSounds());
    instrument = std::move (instrumentToPlay);
}

void SamplerEngine::clearBanks() noexcept
{
    // A voice may still hold one of the samples.
    for (auto& voice : voices)
        voice.stop();

    sounds.clearBanks();

    // Only now: the banks held its samples.
    instrument.reset();
}
