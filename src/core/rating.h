#pragma once
// The world tournament's rating rule.

namespace talvern {

// Where every new account starts.
inline constexpr double StartRating = 1000;

// The rating after one game: own rating a, the opponent's b (both first
// rounded to whole numbers), score S (1 won, 0.5 drawn, 0 lost). K is 30
// below 1500, 15 up to 2399 and 10 from 2400; the result is rounded to the
// nearest whole number, halves to even.
int newRating(double a, double b, double S);

// The K of a rating: the most one game can move it.
int ratingK(double a);

} // namespace talvern
