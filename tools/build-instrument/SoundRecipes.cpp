/*
 * Synthesises the strikes of thirty percussion sounds from tables of resonances and short noise
 * bursts. renderHit is the entry: it derives the hardness from the layer, picks the striker, seeds
 * two random sources and lets renderSound choose the recipe, which stacks its parts into one
 * cleared buffer. Recipes describe objects as Resonance lists, and addModeSet turns these into
 * modes for one strike; drum heads and cymbals build their modes directly. The order of random
 * draws is part of the sound: an extra draw changes what follows it in the same source. Draws from
 * the body source must not depend on layer or variant, or the object would change between strikes.
 */
#include "SoundRecipes.h"

#include "SynthesisKit.h"

#include <cmath>
#include <vector>

namespace content
{
namespace
{
    // clang-format off
        const std::array<SoundPlan, numSounds> plans { {
            //  #  title                     stem                       layers variants ch  zpk    rr     list   overlap seconds
            {  0, "BASS DRUM + MALLET",      "s00_bassdrum_mallet",       5, 3, 1, true,  true,  false, 1.0f,  1.8 },
            {  1, "BASS DRUM + STICK",       "s01_bassdrum_stick",        5, 3, 1, true,  true,  false, 1.25f, 1.8 },
            {  2, "BUCKET + STICK",          "s02_bucket_stick",          4, 2, 2, true,  false, true,  1.0f,  2.5 },
            {  3, "BUCKET HANDLE + STICK",   "s03_buckethandle_stick",    4, 2, 2, true,  false, true,  1.0f,  3.0 },
            {  4, "CROWBAR + METAL STICK",   "s04_crowbar_metalstick",    4, 2, 2, true,  false, true,  1.0f,  7.0 },
            {  5, "CROWBAR + STICK",         "s05_crowbar_stick",         4, 2, 2, true,  false, true,  1.0f,  6.0 },
            {  6, "CYMBAL OPEN + MALLET",    "s06_cymbal_mallet",         5, 2, 2, true,  false, true,  1.25f, 10.0 },
            {  7, "CYMBAL MUTED + MALLET",   "s07_cymbalmuted_mallet",    4, 2, 2, true,  false, true,  1.0f,  2.0 },
            {  8, "CYMBAL MUTED + STICK",    "s08_cymbalmuted_stick",     4, 3, 2, true,  true,  true,  1.0f,  2.0 },
            {  9, "BROKEN CYMBAL",           "s09_cymbalbroken_stick",    5, 2, 2, true,  false, true,  1.0f,  4.0 },
            { 10, "METAL PIPE + MALLET",     "s10_metalpipe_mallet",      4, 2, 1, true,  false, false, 1.0f,  8.0 },
            { 11, "METAL PIPE + STICK",      "s11_metalpipe_stick",       4, 2, 2, true,  false, false, 1.0f,  8.0 },
            { 12, "SHOVEL + MALLET",         "s12_shovel_mallet",         4, 2, 2, true,  false, true,  1.0f,  4.0 },
            { 13, "SHOVEL + METAL STICK",    "s13_shovel_metalstick",     4, 2, 2, true,  false, true,  1.0f,  4.0 },
            { 14, "SHOVEL + STICK",          "s14_shovel_stick",          4, 2, 2, true,  false, true,  1.0f,  4.0 },
            { 15, "SNARE RIM + STICK",       "s15_snarerim_stick",        4, 3, 1, true,  true,  false, 1.0f,  1.3 },
            { 16, "SNARE SIDE + STICK",      "s16_snareside_stick",       4, 3, 1, false, true,  false, 1.0f,  0.9 },
            { 17, "SNARE + MALLET",          "s17_snare_mallet",          5, 3, 1, true,  true,  false, 1.0f,  1.5 },
            { 18, "SNARE + STICK",           "s18_snare_stick",           6, 4, 1, true,  true,  false, 1.25f, 1.5 },
            { 19, "TRAY ON SNARE",           "s19_trayonsnare_mallet",    4, 2, 2, true,  false, true,  1.0f,  1.8 },
            { 20, "TEFLON TRAY + HAND",      "s20_teflontray_hand",       4, 2, 2, true,  false, true,  1.0f,  2.8 },
            { 21, "TEFLON TRAY + MALLET",    "s21_teflontray_mallet",     4, 2, 2, true,  true,  true,  1.0f,  3.5 },
            { 22, "TOM RIM + STICK",         "s22_tomrim_stick",          4, 2, 1, true,  true,  false, 1.0f,  1.6 },
            { 23, "TOM SIDE + STICK",        "s23_tomside_stick",         4, 2, 1, true,  true,  false, 1.0f,  1.3 },
            { 24, "TOM + HAND OPEN",         "s24_tom_handopen",          4, 3, 1, true,  false, false, 1.0f,  2.5 },
            { 25, "TOM + HAND DAMPED",       "s25_tom_handdamped",        4, 3, 1, true,  false, false, 1.0f,  1.1 },
            { 26, "TOM + MALLET",            "s26_tom_mallet",            5, 2, 1, true,  true,  false, 1.0f,  2.6 },
            { 27, "TOM + WOODEN STICK",      "s27_tom_stick",             5, 3, 1, true,  true,  false, 1.25f, 2.6 },
            { 28, "WOOD KNOB SMALL",         "s28_woodknobsmall_stick",   4, 3, 1, false, true,  true,  1.0f,  0.5 },
            { 29, "WOOD KNOB LARGE",         "s29_woodknoblarge_stick",   4, 3, 2, false, false, true,  1.5f,  0.6 },
        } };
    // clang-format on

    /** One strike: how hard, with what, and the two random sources. The body's source is seeded by the
            sound alone, so every layer and variant strikes the same object; the strike's source differs per
            layer and variant (where it lands, how the striker meets it).
        */
    struct Hit
    {
        // Above 0 and up to 1, which the loudest layer reaches. The recipes raise it to powers to
        // set levels and brightness.
        double hardness;
        Striker striker;
        Random body;
        Random strike;
    };

    // One partial of an object before it is struck. Its level is relative; addModeSet multiplies
    // in the striker's weight, the scatter and the level of the whole set.
    struct Resonance
    {
        double hz;
        double decaySeconds;
        double level;
    };

    // A factor around 1: an amount of 0.05 and a draw of -1 give 0.95. An amount of 0 gives
    // exactly 1 but still uses up a draw, so setting a detune to 0 does not shift the later ones.
    double jitter (Random& random, double amount)
    {
        return 1.0 + amount * random.bipolar();
    }

    // Small, level-independent spread of a mode's amplitude between strikes.
    double strikeScatter (Random& random, double sigma)
    {
        // The exponential keeps the factor positive and the spread even in decibels: a sigma of
        // 0.05 is about 0.43 dB.
        return std::exp (sigma * random.gaussian());
    }

    // Places a mode between the channels. The two gains add up to 2 whatever the draw, so the sum
    // of both channels does not depend on the position: a width of 0.5 and a draw of 1 give 1.5
    // and 0.5.
    void spread (Mode& mode, Random& body, double width)
    {
        const auto r = body.bipolar();
        mode.gainLeft = (float) (1.0 + width * r);
        mode.gainRight = (float) (1.0 - width * r);
    }

    // A power law through secondsAtReference at referenceHz, limited to lowest..highest. With 1.8
    // s at 1000 Hz and an exponent of 0.6, a 2000 Hz mode gets about 1.19 s. The frequency must be
    // above zero.
    double
    decayLaw (double hz, double secondsAtReference, double referenceHz, double exponent, double lowest, double highest)
    {
        return juce::jlimit (lowest, highest, secondsAtReference * std::pow (referenceHz / hz, exponent));
    }

    // Strikes a set of resonances. The detuning per mode comes from the body source, so it belongs
    // to the object and repeats in every layer and variant. strikeDetune is drawn once per call
    // and shifts the whole set together, by 0.15 % at most, as a small change of pitch between
    // strikes.
    void addModeSet (juce::AudioBuffer<float>& out,
                     const std::vector<Resonance>& resonances,
                     Hit& hit,
                     double level,
                     double width,
                     double detune)
    {
        std::vector<Mode> modes;
        const auto strikeDetune = jitter (hit.strike, 0.0015);

        for (const auto& resonance : resonances)
        {
            Mode mode;
            mode.frequencyHz = resonance.hz * jitter (hit.body, detune) * strikeDetune;
            // The weight is taken at the detuned frequency, so pitch and brightness stay
            // consistent.
            mode.amplitude = level * resonance.level * hit.striker.weight (mode.frequencyHz, hit.hardness)
                             * strikeScatter (hit.strike, 0.05);
            mode.decaySeconds = resonance.decaySeconds;
            mode.phase = 0;
            spread (mode, hit.body, width);
            modes.push_back (mode);
        }

        addModes (out, modes);
    }

    // The noise of the contact itself. Its length follows the striker's contact time: 2 ms of
    // contact give a decay of 3.9 ms before decayScale. The noise comes from the strike source and
    // differs each time, while the channel gains come from the body source and keep the click in
    // place.
    void addClick (juce::AudioBuffer<float>& out, Hit& hit, double level, double lowCutHz, double decayScale = 1.0)
    {
        NoiseBurst click;
        const auto contact = hit.striker.contactSeconds (hit.hardness);
        click.level = level * hit.striker.clickLevel * std::pow (hit.hardness, 1.5);
        click.attackSeconds = 0.0001;
        click.decaySeconds = (contact * 1.2 + 0.0015) * decayScale;
        click.lowCutHz = lowCutHz;
        // The click reaches 2.5 times as high as the striker's corner, so a corner of 1500 Hz
        // gives 3750 Hz, up to a limit of 18 kHz.
        click.highCutHz = juce::jmin (18000.0, hit.striker.cornerHz (hit.hardness) * 2.5);
        click.gainLeft = (float) jitter (hit.body, 0.1);
        click.gainRight = (float) jitter (hit.body, 0.1);
        addNoise (out, click, hit.strike);
    }

    // Parameters of a struck membrane. The recipes fill it by position, so a new or moved field
    // changes the meaning of their lists.
    struct DrumHead
    {
        double fundamentalHz;
        double decaySeconds;
        // Exponent on the frequency ratio: the larger it is, the sooner the upper modes die away
        // compared with the fundamental.
        double decayTilt;
        // Depth at full hardness; addDrumHead scales it down for softer strikes, and 0 turns the
        // glide off.
        double glideDepth;
        double glideSeconds;
        double strikeRadius;
        // May exceed the size of the membrane table; addDrumHead then uses the whole table.
        int numModes;
        double airLoading; // pulls the upper modes down towards the fundamental, as the enclosed air does
        double level;
    };

    // Builds the modes of a membrane from the table of ratios. Radius, angle and detune are drawn
    // once per strike and shared by all modes, so they describe a single landing point. The
    // landing point decides how strongly a mode is excited, while the small detuning per mode
    // belongs to the drum.
    void addDrumHead (juce::AudioBuffer<float>& out, const DrumHead& head, Hit& hit)
    {
        const auto radius = juce::jlimit (0.02, 0.97, head.strikeRadius + 0.01 * hit.strike.bipolar());
        const auto angle = 0.35 * hit.strike.bipolar();
        const auto detune = jitter (hit.strike, 0.002);
        const auto& table = membraneModes();

        // A hard strike stretches the head beyond its linear range and passes energy up to the higher
        // modes; a soft one leaves the fundamental to itself.
        const auto brightening = 0.8 * (hit.hardness - 0.5);
        std::vector<Mode> modes;

        for (int i = 0; i < juce::jmin (head.numModes, (int) table.size()); ++i)
        {
            const auto& membrane = table[(size_t) i];
            // Air loading of 0.3 makes the exponent 0.94, so a ratio of 2 becomes about 1.92,
            // while a ratio of 1 stays as it is.
            const auto ratio = std::pow (membrane.ratio, 1.0 - 0.2 * head.airLoading);
            // Modes with nodal diameters radiate less, since neighbouring parts of the head move
            // against each other: 0.55 for m = 1 and 0.275 for m = 4.
            const auto radiation = membrane.m == 0 ? 1.0 : 0.55 / std::sqrt ((double) membrane.m);

            Mode mode;
            mode.frequencyHz = head.fundamentalHz * ratio * detune * jitter (hit.body, 0.003);
            mode.amplitude = head.level * membraneShapeAt (membrane, radius) * std::cos (membrane.m * angle) * radiation
                             * hit.striker.weight (mode.frequencyHz, hit.hardness) * std::pow (ratio, brightening)
                             * strikeScatter (hit.strike, 0.02);
            // The upper modes shorten with their ratio. The table's first mode is shortened by a
            // further 15 %, independent of the tilt.
            mode.decaySeconds = head.decaySeconds / std::pow (ratio, head.decayTilt) * (i == 0 ? 0.85 : 1.0);
            spread (mode, hit.body, 0.15);
            modes.push_back (mode);
        }

        // The depth of the glide grows with hardness: at 0.2 it is about 9 % of the head's value.
        addModes (out, modes, { head.glideDepth * std::pow (hit.hardness, 1.5), head.glideSeconds });
    }

    // Two bursts make the snare: a rattling one that lasts, and a snap of 12 ms. The rattle keeps
    // a quarter of its level however soft the strike, the snap does not: at hardness 0.2 they
    // reach about 0.36 and 0.05 of the level, so soft strokes mostly buzz.
    void addSnareWires (juce::AudioBuffer<float>& out, Hit& hit, double level, double decaySeconds, double buzzHz)
    {
        const auto h = hit.hardness;
        NoiseBurst wires;
        wires.level = level * (0.25 + 0.75 * std::pow (h, 1.2));
        wires.attackSeconds = 0.0015;
        wires.decaySeconds = decaySeconds * (0.7 + 0.3 * h) * jitter (hit.strike, 0.05);
        wires.lowCutHz = 1800.0;
        wires.highCutHz = 5000.0 + 7000.0 * h;
        wires.rattleHz = buzzHz;
        wires.rattleDepth = 0.45;
        addNoise (out, wires, hit.strike);

        NoiseBurst snap;
        snap.level = level * 0.7 * std::pow (h, 1.6);
        snap.attackSeconds = 0.0003;
        snap.decaySeconds = 0.012;
        snap.lowCutHz = 3000.0;
        snap.highCutHz = 14000.0;
        addNoise (out, snap, hit.strike);
    }

    // Modes at listed frequencies, with the first one as the reference for the decay. With 0.12 s
    // and a tilt of 0.5, a shell starting at 182 Hz gives its 655 Hz mode about 0.063 s. The list
    // must not be empty, as its first element is read.
    std::vector<Resonance> shellModes (std::initializer_list<double> hz, double decaySeconds, double tilt)
    {
        std::vector<Resonance> resonances;
        const auto first = *hz.begin();

        for (auto f : hz)
            resonances.push_back ({ f, decaySeconds * std::pow (first / f, tilt), 1.0 });

        return resonances;
    }

    // A drum hoop rings in its in-plane bending modes, n (n^2 - 1) / sqrt (n^2 + 1) for n = 2, 3, ...
    std::vector<Resonance> hoopModes (double firstHz, double decaySeconds)
    {
        std::vector<Resonance> resonances;
        // The formula's value for n = 2, so the first mode lands exactly on firstHz. The next one,
        // n = 3, has a ratio of about 2.83 and turns 1150 Hz into about 3250 Hz.
        const auto base = 2.0 * 3.0 / std::sqrt (5.0);

        for (int n = 2; n <= 8; ++n)
        {
            const auto ratio = n * (n * n - 1.0) / std::sqrt (n * n + 1.0) / base;
            resonances.push_back ({ firstHz * ratio, decaySeconds / std::sqrt (ratio), 1.0 / std::sqrt (ratio) });
        }

        return resonances;
    }

    // The stick's own short ring, heard when it lands on something hard.
    std::vector<Resonance> stickModes()
    {
        // Not tied to the hit's striker: the rim, side and wood knob recipes add these modes
        // themselves, and the sounds using them are all struck with the wooden stick.
        return { { 1650.0, 0.028, 1.0 }, { 4550.0, 0.018, 0.6 }, { 8900.0, 0.010, 0.35 } };
    }

    // Free-free bar: frequencies follow the squared roots of cos (x) cosh (x) = 1.
    std::vector<Resonance> barModes (Hit& hit,
                                     double firstHz,
                                     int count,
                                     double decayAt1k,
                                     double decayExponent,
                                     double planeSplit,
                                     double radiationHz)
    {
        // The length of this table limits count to 14. The frequencies go with the square of root
        // over first root: the second mode lies at about 2.76 times the first, so 118 Hz is
        // followed by about 325 Hz.
        static constexpr double roots[] = { 4.7300,  7.8532,  10.9956, 14.1372, 17.2788, 20.4204, 23.5619,
                                            26.7035, 29.8451, 32.9867, 36.1283, 39.2699, 42.4115, 45.5531 };
        std::vector<Resonance> resonances;
        // Where the bar is struck, as a fraction of its length near one end. It is drawn once, so
        // all modes see the same place.
        const auto position = 0.08 + 0.015 * hit.strike.bipolar();

        for (int n = 0; n < juce::jmin (count, (int) std::size (roots)); ++n)
        {
            const auto ratio = (roots[n] / roots[0]) * (roots[n] / roots[0]);
            const auto hz = firstHz * ratio;
            // The constant part keeps the shape at 0.55 or more, so no mode vanishes when the
            // strike falls on one of its nodes.
            const auto shape =
                0.55 + 0.45 * std::abs (std::cos (juce::MathConstants<double>::pi * (n + 1.5) * position));
            // A bar radiates its low modes poorly. The factor is 0.5 at radiationHz; the crowbar's
            // 118 Hz mode, with 500 Hz here, keeps only about 5 %.
            const auto radiation = hz * hz / (hz * hz + radiationHz * radiationHz);
            const auto decay = decayLaw (hz, decayAt1k, 1000.0, decayExponent, 0.08, 12.0);
            resonances.push_back ({ hz, decay, shape * radiation });

            // The second bending plane, a little detuned: the slow beating of a real bar.
            resonances.push_back (
                { hz * (1.0 + planeSplit * jitter (hit.body, 0.3)), decay * 0.9, 0.6 * shape * radiation });
        }

        return resonances;
    }

    // Thin plate modes sqrt ((k (m^2/a^2 + n^2/b^2))^2 + curvature^2): a curved sheet is stiffened
    // below its ring frequency, which lifts the lowest modes.
    std::vector<Resonance> plateModes (Hit& hit,
                                       double a,
                                       double b,
                                       double k,
                                       double curvatureHz,
                                       double maxHz,
                                       double decayAt500,
                                       double decayExponent)
    {
        std::vector<Resonance> resonances;
        // Striking point as fractions of the plate's sides. Shifting it by up to 0.02 changes the
        // balance of the modes between strikes but not their frequencies.
        const auto x = 0.3 + 0.02 * hit.strike.bipolar();
        const auto y = 0.4 + 0.02 * hit.strike.bipolar();

        for (int m = 1; m <= 40; ++m)
        {
            for (int n = 1; n <= 40; ++n)
            {
                // For the shovel, m = n = 1 gives 95.7 Hz flat, which the curvature of 260 Hz
                // lifts to about 277 Hz. For m = n = 4 the flat 1531 Hz rises only to about 1553
                // Hz.
                const auto flat = k * (m * m / (a * a) + n * n / (b * b));
                // The draw comes before the test against maxHz, so this function takes the same
                // 1600 draws from the body source whatever the limit is.
                const auto hz = std::sqrt (flat * flat + curvatureHz * curvatureHz) * jitter (hit.body, 0.01);

                if (hz > maxHz)
                    continue;

                // May be negative or close to zero. The sign is kept, as it sets the polarity of
                // the modes against each other.
                const auto shape = std::sin (juce::MathConstants<double>::pi * m * x)
                                   * std::sin (juce::MathConstants<double>::pi * n * y);
                const auto radiation = hz / (hz + 400.0);
                resonances.push_back ({ hz,
                                        decayLaw (hz, decayAt500, 500.0, decayExponent, 0.03, 6.0),
                                        shape * radiation / std::sqrt (1.0 + hz / 2000.0) });
            }
        }

        return resonances;
    }

    // A dense, irregular spectrum: a few low modes spread by ratio, many more spread evenly in frequency,
    // as a plate's modal density is even in frequency.
    std::vector<double> denseFrequencies (Random& body, double lowHz, double highHz, int numLow, int numEven)
    {
        // The result is not sorted: the low group, spread up to 4000 Hz, comes first and the even
        // group starts again from lowHz. One draw per slot keeps large gaps and heaps away. For
        // 480 cymbal modes these are 80 low ones and 400 slots of about 49 Hz each.
        std::vector<double> hz;

        for (int i = 0; i < numLow; ++i)
            hz.push_back (lowHz * std::pow (4000.0 / lowHz, (i + body.uniform()) / numLow));

        for (int i = 0; i < numEven; ++i)
            hz.push_back (lowHz + (highHz - lowHz) * (i + body.uniform()) / numEven);

        return hz;
    }

    struct Cymbal
    {
        // The first four fields go into decayLaw with a reference of 400 Hz; shortest and longest
        // are its limits in seconds.
        double decayAt400;
        double decayExponent;
        double shortest;
        double longest;
        double cascade; // energy passed from low to high modes after the strike, at full hardness
        // Largest distance of a partner mode above its own, as a fraction: 0.015 allows up to 1.5
        // %. At 0 no partners are made.
        double clusterSplit;
    };

    constexpr double topModeHz = 20000.0;

    // Builds a cymbal from hundreds of modes. Frequencies, random strengths, phases and positions
    // come from the body source and stay the same for all strikes; hardness and the strike source
    // change only the balance, the onset and a slight common detuning.
    void addCymbal (juce::AudioBuffer<float>& out, Hit& hit, const Cymbal& cymbal, int numModes)
    {
        // Up to the top of the audible band: the plate has modes far above it, and a brighter strike reaches them.
        const auto frequencies = denseFrequencies (hit.body, 240.0, topModeHz, numModes / 6, numModes - numModes / 6);
        std::vector<Mode> modes;
        const auto h = hit.hardness;
        const auto strikeDetune = jitter (hit.strike, 0.001);

        for (auto hz : frequencies)
        {
            // Turns an even draw into a Rayleigh distributed strength, as irregular as that of a
            // real plate's modes. The factor 0.999 keeps the logarithm finite and limits the
            // result to about 3.7.
            const auto rayleigh = std::sqrt (-2.0 * std::log (1.0 - 0.999 * hit.body.uniform()));
            const auto radiation = hz / (hz + 600.0);
            const auto direct = hit.striker.weight (hz, h);
            // Grows with the square of the hardness and mostly reaches high modes: at full
            // hardness and a cascade of 0.35, a 5000 Hz mode gets about 0.22.
            const auto passedOn = cymbal.cascade * h * h * (1.0 - std::exp (-hz / 5000.0));
            const auto isLate = passedOn > direct;

            Mode mode;
            mode.frequencyHz = hz * strikeDetune;
            // Uses the stronger of the two paths and not their sum. Dividing by the root of the
            // number of frequencies keeps the overall level about the same when numModes changes,
            // as modes of random phase add up by power.
            mode.amplitude = rayleigh * radiation * juce::jmax (direct, passedOn) * strikeScatter (hit.strike, 0.08)
                             / std::sqrt ((double) frequencies.size());
            mode.decaySeconds =
                decayLaw (hz, cymbal.decayAt400, 400.0, cymbal.decayExponent, cymbal.shortest, cymbal.longest);
            // Random phases keep the modes from all starting in step.
            mode.phase = juce::MathConstants<double>::twoPi * hit.body.uniform();
            // Modes fed mainly by the cascade swell in after the strike, the higher the slower:
            // about 32 ms at 10 kHz. The others start at once.
            mode.attackSeconds = isLate ? 0.012 + 0.04 * hz / topModeHz : 0.0;
            spread (mode, hit.body, 0.5);
            modes.push_back (mode);

            if (cymbal.clusterSplit > 0)
            {
                // A copy with the same decay, phase and onset, slightly higher and softer, so that
                // the pair beats. It gets its own place between the channels.
                auto partner = mode;
                partner.frequencyHz *= 1.0 + cymbal.clusterSplit * hit.body.uniform();
                partner.amplitude *= 0.8;
                spread (partner, hit.body, 0.5);
                modes.push_back (partner);
            }
        }

        addModes (out, modes, {}, 1.0e-4);
    }

    // Shared by the mallet and stick versions. The stick lands further from the centre, 0.32
    // against 0.12, and has twice the click level; the remaining difference comes from
    // hit.striker.
    void renderBassDrum (juce::AudioBuffer<float>& out, Hit& hit, bool isStick)
    {
        const DrumHead head { 55.0, 0.3, 1.0, 0.12, 0.04, isStick ? 0.32 : 0.12, 16, 0.3, 1.0 };
        addDrumHead (out, head, hit);
        addModeSet (out, shellModes ({ 182.0, 311.0, 468.0, 655.0 }, 0.12, 0.5), hit, 0.08, 0.1, 0.004);

        // The beater's thump: the head pushes a short low burst of air.
        NoiseBurst thump;
        // Fades with softer strikes, and its upper limit moves from 640 Hz at full hardness down
        // towards 240 Hz.
        thump.level = 0.25 * std::pow (hit.hardness, 1.2);
        thump.attackSeconds = 0.001;
        thump.decaySeconds = 0.012;
        thump.lowCutHz = 40.0;
        thump.highCutHz = 240.0 + 400.0 * hit.hardness;
        addNoise (out, thump, hit.strike);
        addClick (out, hit, isStick ? 1.0 : 0.5, 400.0);
    }

    // The mallet and stick sounds share this drum and differ in radius, wire level and striker.
    // The wires rattle at 376 Hz, twice the head's fundamental; the 188 Hz is written out in both
    // places and has to be changed in both.
    void renderSnare (juce::AudioBuffer<float>& out, Hit& hit, double radius, double wiresLevel)
    {
        const DrumHead head { 188.0, 0.22, 0.7, 0.05, 0.03, radius, 20, 0.1, 1.0 };
        addDrumHead (out, head, hit);
        addModeSet (out, shellModes ({ 560.0, 830.0, 1240.0, 1710.0, 2300.0 }, 0.07, 0.6), hit, 0.12, 0.1, 0.004);
        addSnareWires (out, hit, wiresLevel, 0.22, 2.0 * 188.0);
        addClick (out, hit, 0.8, 600.0);
    }

    void renderSnareRim (juce::AudioBuffer<float>& out, Hit& hit)
    {
        // The stick lies across the head and hits the hoop: a woody click over the shell and a faint head.
        addDrumHead (out, { 188.0, 0.3, 0.7, 0.03, 0.03, 0.9, 14, 0.1, 0.25 }, hit);
        // Hoop, stick and shell carry this sound, while the head above is kept to a quarter of its
        // usual level and struck near the edge.
        addModeSet (out, hoopModes (1150.0, 0.16), hit, 0.55, 0.1, 0.01);
        addModeSet (out, stickModes(), hit, 0.8, 0.1, 0.01);
        addModeSet (out, shellModes ({ 560.0, 830.0, 1240.0, 1710.0, 2300.0 }, 0.07, 0.6), hit, 0.35, 0.1, 0.004);
        addSnareWires (out, hit, 0.12, 0.16, 2.0 * 188.0);
        addClick (out, hit, 1.2, 900.0);
    }

    // The shell leads at full level. The head only answers faintly, at 0.15, and with a glide
    // depth of 0, since it is not struck itself.
    void renderSnareSide (juce::AudioBuffer<float>& out, Hit& hit)
    {
        addModeSet (
            out, shellModes ({ 560.0, 830.0, 1240.0, 1710.0, 2300.0, 3050.0 }, 0.065, 0.5), hit, 1.0, 0.1, 0.004);
        addModeSet (out, stickModes(), hit, 0.45, 0.1, 0.01);
        addDrumHead (out, { 188.0, 0.3, 0.7, 0.0, 0.03, 0.93, 10, 0.1, 0.15 }, hit);
        addSnareWires (out, hit, 0.18, 0.14, 2.0 * 188.0);
        addClick (out, hit, 1.0, 700.0);
    }

    // Shared by the open, rim and side recipes, as is tomShell, so that all tom sounds come from
    // one drum. Their small detunings still differ, because the body source is seeded per sound.
    constexpr double tomHz = 112.0;

    std::vector<Resonance> tomShell()
    {
        return shellModes ({ 380.0, 610.0, 920.0, 1350.0, 1900.0, 2600.0 }, 0.085, 0.5);
    }

    // Covers the hand, mallet and stick strokes. A higher tilt shortens the upper modes more,
    // which is how the damped hand stroke differs most from the open one.
    void
    renderTom (juce::AudioBuffer<float>& out, Hit& hit, double radius, double decay, double tilt, double clickLevel)
    {
        addDrumHead (out, { tomHz, decay, tilt, 0.06, 0.06, radius, 18, 0.25, 1.0 }, hit);
        addModeSet (out, tomShell(), hit, 0.1, 0.1, 0.004);
        addClick (out, hit, clickLevel, 300.0, 1.5);
    }

    void renderTomRim (juce::AudioBuffer<float>& out, Hit& hit)
    {
        addModeSet (out, hoopModes (820.0, 0.2), hit, 0.6, 0.1, 0.01);
        addModeSet (out, stickModes(), hit, 0.6, 0.1, 0.01);
        addDrumHead (out, { tomHz, 0.6, 0.6, 0.02, 0.06, 0.95, 14, 0.25, 0.35 }, hit);
        addModeSet (out, tomShell(), hit, 0.3, 0.1, 0.004);
        addClick (out, hit, 1.1, 800.0);
    }

    void renderTomSide (juce::AudioBuffer<float>& out, Hit& hit)
    {
        addModeSet (out, tomShell(), hit, 1.0, 0.1, 0.004);
        addModeSet (out, stickModes(), hit, 0.4, 0.1, 0.01);
        addDrumHead (out, { tomHz, 0.6, 0.6, 0.0, 0.06, 0.95, 12, 0.25, 0.2 }, hit);
        addClick (out, hit, 1.0, 600.0);
    }

    void renderCrowbar (juce::AudioBuffer<float>& out, Hit& hit)
    {
        // barModes runs before addModeSet starts, so its draws come first in both random sources.
        // The plane split of about 1.2 % makes the 118 Hz mode beat at roughly 1.4 Hz.
        addModeSet (out, barModes (hit, 118.0, 13, 1.8, 0.6, 0.012, 500.0), hit, 1.0, 0.3, 0.001);

        // Struck at a slant, the bar also rings along its length (about 2.55 kHz for a metre of steel).
        addModeSet (out, { { 2550.0, 2.5, 0.35 }, { 5100.0, 1.2, 0.15 } }, hit, 1.0, 0.3, 0.002);
        addClick (out, hit, 0.8, 2000.0);
    }

    void renderPipe (juce::AudioBuffer<float>& out, Hit& hit)
    {
        // The split is much smaller than the crowbar's, but at 535 Hz it still beats at about 1.3
        // Hz.
        addModeSet (out, barModes (hit, 535.0, 7, 2.5, 0.5, 0.0025, 300.0), hit, 1.0, 0.3, 0.0005);

        // The wall's own ring modes, sparse and high.
        addModeSet (out, { { 6230.0, 0.8, 0.15 }, { 7410.0, 0.7, 0.12 }, { 9120.0, 0.5, 0.1 } }, hit, 1.0, 0.4, 0.003);
        addClick (out, hit, 0.7, 1500.0);
    }

    void renderShovel (juce::AudioBuffer<float>& out, Hit& hit)
    {
        // No further detuning here: plateModes has already scattered the frequencies by up to 1 %.
        addModeSet (out, plateModes (hit, 0.25, 0.3, 3.53, 260.0, 14000.0, 1.0, 0.6), hit, 1.0, 0.35, 0.0);

        // The blade's ribs and socket give the clang its few dominant tones; the handle adds a dull thud.
        addModeSet (out, { { 612.0, 1.3, 0.6 }, { 1418.0, 1.0, 0.5 }, { 2377.0, 0.8, 0.35 } }, hit, 1.0, 0.3, 0.002);
        addModeSet (out, { { 142.0, 0.08, 0.35 }, { 384.0, 0.06, 0.2 } }, hit, 1.0, 0.05, 0.01);
        addClick (out, hit, 0.8, 1200.0);
    }

    // damping scales the decay, so smaller values ring shorter: 0.5 turns 0.35 s at 500 Hz into
    // 0.175 s.
    void renderTray (juce::AudioBuffer<float>& out, Hit& hit, double damping)
    {
        // The coating damps the high modes more than bare sheet steel would.
        auto modes = plateModes (hit, 0.4, 0.3, 1.88, 160.0, 9000.0, 0.35 * damping, 0.3);

        // Applied after decayLaw's limits, so it can go below their 0.03 s: with a damping of 0.5,
        // a 9 kHz mode falls from about 0.074 s to 0.016 s.
        for (auto& m : modes)
            m.decaySeconds *= std::exp (-m.hz / 6000.0);

        addModeSet (out, modes, hit, 1.0, 0.35, 0.0);
    }

    void renderHandSlap (juce::AudioBuffer<float>& out, Hit& hit, double level)
    {
        NoiseBurst slap;
        slap.level = level * std::pow (hit.hardness, 1.4);
        // Half the contact time, so a softer and longer touch also swells more slowly.
        slap.attackSeconds = hit.striker.contactSeconds (hit.hardness) * 0.5;
        slap.decaySeconds = 0.018;
        slap.lowCutHz = 250.0;
        slap.highCutHz = 1500.0 + 3500.0 * hit.hardness;
        addNoise (out, slap, hit.strike);
    }

    // level scales all parts of the bucket alike, which lets the handle recipe add it as a quiet
    // answer at 0.15. The click is left to the caller.
    void renderBucket (juce::AudioBuffer<float>& out, Hit& hit, double level)
    {
        std::vector<Resonance> shell;

        // All 70 frequencies are drawn before the first level is, because the loop's range is
        // evaluated once at the start.
        for (auto hz : denseFrequencies (hit.body, 280.0, 6500.0, 10, 60))
            shell.push_back ({ hz, decayLaw (hz, 0.4, 500.0, 0.45, 0.05, 1.2), 0.4 + 0.6 * hit.body.uniform() });

        addModeSet (out, shell, hit, level * 0.5, 0.4, 0.0);

        // The bottom plate, and the air inside the bucket.
        addModeSet (out,
                    { { 151.0, 0.25, 0.6 }, { 238.0, 0.22, 0.5 }, { 362.0, 0.2, 0.4 }, { 521.0, 0.18, 0.3 } },
                    hit,
                    level,
                    0.2,
                    0.003);
        addModeSet (out, { { 105.0, 0.12, 0.4 } }, hit, level, 0.05, 0.01);
    }

    void renderBucketHandle (juce::AudioBuffer<float>& out, Hit& hit)
    {
        // A wire pinned at both ends: frequencies grow with n^2, and it radiates little at low frequencies.
        std::vector<Resonance> wire;

        for (int n = 1; n <= 14; ++n)
        {
            // Runs from 67 Hz for n = 1 to about 13.1 kHz for n = 14. The radiation below leaves
            // the first mode about 0.3 % of its level and the fourth, at 1072 Hz, about 44 %.
            const auto hz = 67.0 * n * n;
            const auto radiation = hz * hz / (hz * hz + 1200.0 * 1200.0);
            const auto decay = decayLaw (hz, 1.0, 1000.0, 0.4, 0.1, 3.0);
            wire.push_back ({ hz, decay, radiation });
            // A second, softer mode 0.6 % higher makes the wire beat.
            wire.push_back ({ hz * 1.006, decay, 0.6 * radiation });
        }

        addModeSet (out, wire, hit, 1.0, 0.3, 0.002);
        renderBucket (out, hit, 0.15);

        // The handle knocks in its ears a few times after the strike.
        const double times[] = { 0.018, 0.041, 0.075 };
        const double levels[] = { 0.5, 0.3, 0.15 };

        for (int i = 0; i < 3; ++i)
        {
            NoiseBurst knock;
            knock.level = levels[i] * hit.hardness;
            // The times shift by up to 15 % between strikes, while the gains from the body source
            // keep a knock at its own place in the stereo image.
            knock.startSeconds = times[i] * jitter (hit.strike, 0.15);
            knock.attackSeconds = 0.0002;
            knock.decaySeconds = 0.004;
            knock.lowCutHz = 2500.0;
            knock.highCutHz = 9000.0;
            knock.gainLeft = (float) jitter (hit.body, 0.3);
            knock.gainRight = (float) jitter (hit.body, 0.3);
            addNoise (out, knock, hit.strike);
        }

        addClick (out, hit, 0.9, 1500.0);
    }

    void renderBrokenCymbal (juce::AudioBuffer<float>& out, Hit& hit)
    {
        // The 300 modes become 600, since a cluster split above 0 gives every mode a partner.
        addCymbal (out, hit, { 1.1, 0.5, 0.15, 2.0, 0.3, 0.015 }, 300);

        // The crack's edges chatter against each other while the plate swings.
        NoiseBurst buzz;
        buzz.level = 0.05 + 0.12 * hit.hardness;
        buzz.attackSeconds = 0.003;
        buzz.decaySeconds = 0.3;
        buzz.lowCutHz = 1500.0;
        buzz.highCutHz = 9000.0;
        buzz.rattleHz = 70.0 * jitter (hit.strike, 0.05);
        buzz.rattleDepth = 0.7;
        buzz.gainLeft = 0.8f;
        buzz.gainRight = 1.2f;
        addNoise (out, buzz, hit.strike);

        // Ten bursts at irregular distances of 6 to 36 ms. Their level follows the time passed,
        // down to about 37 % after 80 ms, so a sequence that happens to be spread wider also ends
        // softer.
        double time = 0.004;

        for (int i = 0; i < 10; ++i)
        {
            NoiseBurst chatter;
            chatter.level = 0.25 * hit.hardness * std::exp (-time / 0.08);
            chatter.startSeconds = time;
            chatter.attackSeconds = 0.0003;
            chatter.decaySeconds = 0.005 + 0.01 * hit.strike.uniform();
            chatter.lowCutHz = 2000.0;
            chatter.highCutHz = 7000.0 + 3000.0 * hit.hardness;
            // Taken from the strike source, unlike the gains of a click, so the chatter moves
            // between the channels from strike to strike.
            chatter.gainLeft = (float) jitter (hit.strike, 0.4);
            chatter.gainRight = (float) jitter (hit.strike, 0.4);
            addNoise (out, chatter, hit.strike);
            time += 0.006 + 0.03 * hit.strike.uniform();
        }

        addClick (out, hit, 0.6, 1500.0);
    }

    std::vector<Resonance> woodModes (double firstHz, double decaySeconds)
    {
        // Higher modes are both shorter and softer. For the small knob, the ratio 4.98 gives about
        // 9.2 kHz with 0.020 s where the first mode has 0.045 s.
        const double ratios[] = { 1.0, 2.61, 4.98, 7.43, 10.3 };
        std::vector<Resonance> resonances;

        for (auto r : ratios)
            resonances.push_back ({ firstHz * r, decaySeconds / std::sqrt (r), 1.0 / std::pow (r, 0.3) });

        return resonances;
    }

    void renderWoodKnob (juce::AudioBuffer<float>& out, Hit& hit, double firstHz, double decaySeconds)
    {
        addModeSet (out, woodModes (firstHz, decaySeconds), hit, 1.0, 0.2, 0.003);
        addModeSet (out, stickModes(), hit, 0.3, 0.1, 0.01);
        addClick (out, hit, 1.3, 1000.0);
    }

    // Maps a sound index to its recipe. The numbers must agree with the rows of plans and with
    // strikerFor. Sounds that share a case, such as 4 and 5, still differ in their striker and in
    // the seed of the body source.
    void renderSound (int soundIndex, juce::AudioBuffer<float>& out, Hit& hit)
    {
        switch (soundIndex)
        {
            case 0:
                renderBassDrum (out, hit, false);
                break;
            case 1:
                renderBassDrum (out, hit, true);
                break;
            case 2:
                renderBucket (out, hit, 1.0);
                addClick (out, hit, 0.9, 800.0);
                break;
            case 3:
                renderBucketHandle (out, hit);
                break;
            case 4:
            case 5:
                renderCrowbar (out, hit);
                break;
            case 6:
                addCymbal (out, hit, { 3.0, 0.55, 0.3, 6.0, 0.35, 0.0 }, 480);
                break;
            case 7:
            case 8:
            {
                // The open cymbal's recipe with far shorter decays: at most 0.5 s where the open
                // one may ring for 6 s.
                addCymbal (out, hit, { 0.3, 0.35, 0.04, 0.5, 0.15, 0.0 }, 360);

                // The damping hand turns part of the ring into a short fizz.
                NoiseBurst fizz;
                fizz.level = 0.06 * hit.hardness;
                fizz.attackSeconds = 0.002;
                fizz.decaySeconds = 0.09;
                fizz.lowCutHz = 3000.0;
                fizz.highCutHz = 6000.0 + 5000.0 * hit.hardness;
                addNoise (out, fizz, hit.strike);

                // Sounds 7 and 8 differ here: only the stick adds a click.
                if (soundIndex == 8)
                    addClick (out, hit, 0.9, 2500.0);

                break;
            }
            case 9:
                renderBrokenCymbal (out, hit);
                break;
            case 10:
            case 11:
                renderPipe (out, hit);
                break;
            case 12:
            case 13:
            case 14:
                renderShovel (out, hit);
                break;
            case 15:
                renderSnareRim (out, hit);
                break;
            case 16:
                renderSnareSide (out, hit);
                break;
            case 17:
                renderSnare (out, hit, 0.2, 0.45);
                break;
            case 18:
                renderSnare (out, hit, 0.35, 0.8);
                break;
            case 19:
                // The tray lies on the head: it is damped by the drum and sets the wires buzzing.
                renderTray (out, hit, 0.5);
                addDrumHead (out, { 188.0, 0.25, 0.8, 0.02, 0.03, 0.3, 10, 0.1, 0.3 }, hit);
                addSnareWires (out, hit, 0.5, 0.3, 118.0);
                break;
            case 20:
                renderTray (out, hit, 0.7);
                renderHandSlap (out, hit, 0.35);
                break;
            case 21:
                renderTray (out, hit, 1.0);
                addClick (out, hit, 0.5, 800.0);
                break;
            case 22:
                renderTomRim (out, hit);
                break;
            case 23:
                renderTomSide (out, hit);
                break;
            case 24:
                renderTom (out, hit, 0.45, 0.45, 0.7, 0.6);
                renderHandSlap (out, hit, 0.25);
                break;
            case 25:
                // The hand stays on the head and kills the ring, the high modes first.
                renderTom (out, hit, 0.45, 0.16, 1.3, 0.6);
                renderHandSlap (out, hit, 0.35);
                break;
            case 26:
                renderTom (out, hit, 0.2, 0.42, 0.6, 0.5);
                break;
            case 27:
                renderTom (out, hit, 0.35, 0.4, 0.6, 1.0);
                break;
            case 28:
                renderWoodKnob (out, hit, 1850.0, 0.045);
                break;
            case 29:
                renderWoodKnob (out, hit, 980.0, 0.06);
                break;
            default:
                break;
        }
    }

    // Returned by value, so renderHit can vary its own copy per strike. Sounds not listed get the
    // wooden stick, so a new row in plans needs a case here if it is struck with something else.
    Striker strikerFor (int soundIndex)
    {
        switch (soundIndex)
        {
            case 0:
            {
                auto beater = mallet();
                // Only sound 0 replaces the mallet's corner frequencies; the other mallet sounds
                // take them as mallet() gives them.
                beater.cornerSoftHz = 120.0;
                beater.cornerHardHz = 1500.0;
                return beater;
            }
            case 6:
            case 7:
            case 10:
            case 12:
            case 17:
            case 19:
            case 21:
            case 26:
                return mallet();
            case 4:
            case 13:
                return metalStick();
            case 20:
            case 24:
                return handOpen();
            case 25:
                return handDamped();
            default:
                return woodenStick();
        }
    }
} // namespace

// Callers use soundIndex as the position in this array, so the rows must stay in index order
// without gaps.
const std::array<SoundPlan, numSounds>& soundPlans()
{
    return plans;
}

// Layers count from 0, so four of them give 0.25, 0.5, 0.75 and 1. The lower limit on numLayers
// avoids a division by zero.
double hardnessOfLayer (int layer, int numLayers)
{
    return (layer + 1.0) / juce::jmax (1, numLayers);
}

// The result depends only on the three arguments, which lets callers render strikes in any order
// and on several threads. An unknown sound gives an empty buffer; layer and variant are not
// checked.
juce::AudioBuffer<float> renderHit (int soundIndex, int layer, int variant)
{
    if (soundIndex < 0 || soundIndex >= numSounds)
        return {};

    const auto& plan = plans[(size_t) soundIndex];
    const auto hardness = hardnessOfLayer (layer, plan.numLayers);
    // The first seed takes only the sound, the second also layer and variant. This is what keeps
    // the object the same while the strikes differ.
    Hit hit { hardness,
              strikerFor (soundIndex),
              Random (mixSeed (0x7a6d, (std::uint64_t) soundIndex)),
              Random (mixSeed (0x5eed, (std::uint64_t) soundIndex, (std::uint64_t) layer, (std::uint64_t) variant)) };

    // The same striker never lands quite the same way twice.
    hit.striker.cornerSoftHz *= jitter (hit.strike, 0.05);
    // Both corners are varied before rendering, because the mode weights, the click and the
    // contact time are all taken from this striker.
    hit.striker.cornerHardHz *= jitter (hit.strike, 0.05);

    // Cleared because a new JUCE buffer is undefined and the recipes add to what is already there.
    juce::AudioBuffer<float> out (plan.numChannels, (int) (plan.maxSeconds * sampleRate));
    out.clear();
    renderSound (soundIndex, out, hit);
    // Comes after the recipe, so the onset shapes all its parts together.
    applyContactOnset (out, hit.striker.contactSeconds (hardness));

    // Softer strikes are quieter as well as darker.
    out.applyGain ((float) (0.12 + 0.88 * std::pow (hardness, 1.3)));
    return out;
}
} // namespace content
