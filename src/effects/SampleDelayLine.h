#pragma once

/** A fixed-capacity delay of up to 9999 samples, created on the heap by create and released by destroy.

    The capacity never changes, so a new window or sample rate only moves the read index; nothing allocates
    after create.
*/
struct SampleDelayLine
{
    static constexpr int capacity = 10000;

    /** A zeroed line of capacity samples (delay 0, both indices 0), or nullptr when memory runs out. */
    static SampleDelayLine* create() noexcept;

    /** Frees the buffer and the record; nullptr is ignored. */
    static void destroy (SampleDelayLine* line) noexcept;

    /** Stores newDelay and places the read index behind the write index; the buffer is kept. Delays
        outside 0..size - 1 are clamped when the read index is placed.
    */
    void setDelay (int newDelay) noexcept;

    /** Zeroes the buffer, puts the write index at size - 1 and places the read index by the stored delay. */
    void clear() noexcept;

    /** As clear, with a new delay. */
    void clearWithDelay (int newDelay) noexcept;

    /** Writes x, reads the sample delay steps old (x itself at delay 0) and advances both indices. */
    float process (float x) noexcept
    {
        buffer[writeIndex] = x;
        const float y = buffer[readIndex];

        if (++writeIndex >= size)
            writeIndex = 0;

        if (++readIndex >= size)
            readIndex = 0;

        return y;
    }

    /** Moves both indices on by numSamples (0 or more) as that many process calls would, writing nothing:
        for a line that holds one value only, which those calls would have written again.
    */
    void advance (int numSamples) noexcept
    {
        const int steps = numSamples % size;
        writeIndex = (writeIndex + steps) % size;
        readIndex = (readIndex + steps) % size;
    }

    int size = capacity;
    int delay = 0;
    float* buffer = nullptr;
    int writeIndex = 0;
    int readIndex = 0;

private:
    void placeReadIndex() noexcept;
};
