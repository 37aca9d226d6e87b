#pragma once

/** 10^(dB / 20) as expf (dB * 0.115129255). Safe on any thread. */
float decibelsToGain (float decibels) noexcept;

/** -100 at or below 0.00001 (so silence and negative input never reach the logarithm), else 20 * log10f (gain). */
float gainToDecibels (float gain) noexcept;
