/*
 * ratingK picks K from the rating rounded to a whole number, and newRating adds K x (S − expected
 * score) to the rounded own rating, using the logistic expectation on a 400-point scale.
 */
#include "rating.h"

#include <cmath>

namespace talvern {

int ratingK(double a) {
    const double whole = std::nearbyint(a);
    return whole < 1500 ? 30 : whole < 2400 ? 15 : 10;
}

int newRating(double a, double b, double S) {
    const double own = std::nearbyint(a);
    const double other = std::nearbyint(b);
    const double expected = 1.0 / (1.0 + std::pow(10.0, (other - own) / 400.0));
    return static_cast<int>(std::nearbyint(own + ratingK(own) * (S - expected)));
}

} // namespace talvern
