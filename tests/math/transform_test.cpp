// Basis, Transform, Euler YXZ and the converted position.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/transform.h"
#include "tests/support/near.h"

namespace engine {
namespace {

// The three elementary turns, in radians. The tests below multiply them by hand to get reference
// rotations that do not pass through the Euler or slerp code.
Basis rot_x(double a) {
  return Basis::from_axis_angle(Vec3(1, 0, 0), a);
}
Basis rot_y(double a) {
  return Basis::from_axis_angle(Vec3(0, 1, 0), a);
}
Basis rot_z(double a) {
  return Basis::from_axis_angle(Vec3(0, 0, 1), a);
}

TEST(Basis, AxisAngleIsRightHanded) {
  // A quarter turn about +y takes +x to −z and +z to +x.
  const Basis b = rot_y(kPi / 2);
  EXPECT_TRUE(near(b * Vec3(1, 0, 0), Vec3(0, 0, -1)));
  EXPECT_TRUE(near(b * Vec3(0, 0, 1), Vec3(1, 0, 0)));
  // Positive turns follow the cycle x to y, y to z, z to x. One quarter turn per axis is enough to
  // fix the sign of each.
  EXPECT_TRUE(near(rot_x(kPi / 2) * Vec3(0, 1, 0), Vec3(0, 0, 1)));
  EXPECT_TRUE(near(rot_z(kPi / 2) * Vec3(1, 0, 0), Vec3(0, 1, 0)));
  // The axis need not be unit; a zero axis is no turn.
  EXPECT_TRUE(Basis::from_axis_angle(Vec3(0, 5, 0), 0.7).is_equal_approx(rot_y(0.7)));
  // A zero vector cannot be normalized, so this case has to yield the identity instead of NaN
  // entries.
  EXPECT_TRUE(Basis::from_axis_angle(Vec3(0), 0.7).is_equal_approx(Basis()));
}

// Each column is the image of a unit axis, so b.x() equals b * (1, 0, 0). The values match the
// quarter turn about y in the test above.
TEST(Basis, ColumnsAreAxes) {
  const Basis b = rot_y(kPi / 2);
  EXPECT_TRUE(near(b.x(), Vec3(0, 0, -1)));
  EXPECT_TRUE(near(b.y(), Vec3(0, 1, 0)));
  EXPECT_TRUE(near(b.z(), Vec3(1, 0, 0)));
}

TEST(Basis, FromEulerIsRyRxRz) {
  const std::vector<Vec3> table = {
      {0.3, -1.2, 2.5}, {-0.7, 0.4, -3.0}, {1.4, 2.9, 0.1}, {0, 0, 0}, {-1.5, -2.0, 1.0}};
  for (const Vec3& e : table) {
    // The rightmost factor acts first: z, then x, then y. The components of the vector stay in x,
    // y, z order and do not follow the order of multiplication.
    const Basis by_hand = rot_y(e.y) * rot_x(e.x) * rot_z(e.z);
    EXPECT_TRUE(Basis::from_euler(e).is_equal_approx(by_hand, 1e-12)) << e.x << " " << e.y << " " << e.z;
  }
}

// Angles come back unchanged only inside the principal range: x between −π/2 and π/2, y and z
// between −π and π. The tables stop at 1.5 and 3.1 for that reason; a value beyond would return as
// an equivalent but different triple.
TEST(Basis, EulerRoundTripsAwayFromGimbalLock) {
  const std::vector<double> xs = {-1.5, -1.0, -0.3, 0.0, 0.2, 0.9, 1.5};
  const std::vector<double> ys = {-3.1, -2.0, -0.5, 0.0, 0.7, 1.9, 3.1};
  const std::vector<double> zs = {-3.1, -1.3, 0.0, 0.4, 2.2, 3.1};
  for (double x : xs) {
    for (double y : ys) {
      for (double z : zs) {
        const Vec3 e(x, y, z);
        EXPECT_TRUE(near(Basis::from_euler(e).get_euler(), e, 1e-9)) << x << " " << y << " " << z;
      }
    }
  }
}

TEST(Basis, EulerAtGimbalLockRebuildsTheSameBasis) {
  for (double sign : {1.0, -1.0}) {
    // With x at a quarter turn, y and z turn about the same line and only their combination
    // counts. For +π/2 it is y − z = 1.1, for −π/2 it is y + z = 0.5.
    const Basis b = Basis::from_euler(Vec3(sign * kPi / 2, 0.8, -0.3));
    const Vec3 e = b.get_euler();
    EXPECT_NEAR(e.x, sign * kPi / 2, 1e-9);
    // The decomposition puts the whole combined turn into y and sets z to exactly zero, so the
    // input angles are not recovered, just the basis.
    EXPECT_EQ(e.z, 0.0);
    EXPECT_TRUE(std::isfinite(e.y));
    EXPECT_TRUE(Basis::from_euler(e).is_equal_approx(b, 1e-9));
  }
  // Just off the lock the decomposition still rebuilds the basis.
  const Basis b = Basis::from_euler(Vec3(kPi / 2 - 1e-7, 0.8, -0.3));
  // cos x is about 1e-7 here, which leaves y and z poorly determined, so the rebuilt basis is
  // compared and not the angles.
  EXPECT_TRUE(Basis::from_euler(b.get_euler()).is_equal_approx(b, 1e-8));
}

TEST(Basis, EulerIgnoresScale) {
  const Vec3 e(0.3, -1.1, 0.6);
  // scaled_local stretches the columns. Their lengths then give the scale back, and the directions
  // still hold the rotation.
  const Basis b = Basis::from_euler(e).scaled_local(Vec3(2, 3, 0.5));
  EXPECT_TRUE(near(b.get_euler(), e));
  EXPECT_TRUE(near(b.get_scale(), Vec3(2, 3, 0.5)));
}

TEST(Basis, InverseTransposeOrthonormalize) {
  const Basis r = Basis::from_euler(Vec3(0.4, 1.1, -0.8));
  EXPECT_TRUE((r * r.inverse()).is_equal_approx(Basis(), 1e-12));
  // Holds for pure rotations; with scale in the basis the transpose and the inverse differ.
  EXPECT_TRUE(r.transposed().is_equal_approx(r.inverse(), 1e-12));
  Basis skewed = r;
  // Leans the y column toward x and stretches z by 1.3, so both angles and lengths need repair.
  skewed.m[1] += 0.01 * skewed.m[0];
  skewed.m[2] *= 1.3;
  const Basis o = skewed.orthonormalized();
  EXPECT_TRUE((o.transposed() * o).is_equal_approx(Basis(), 1e-12));
  // The x column was left untouched and must survive, which ties orthonormalized to starting from
  // x and correcting the other columns against it.
  EXPECT_TRUE(near(o.x(), r.x(), 1e-12));
  EXPECT_NEAR(o.determinant(), 1.0, 1e-12);
}

TEST(Basis, LookingAtPointsMinusZ) {
  const Vec3 dir = glm::normalize(Vec3(1, -2, 0.5));
  // Given at length 3 to show that the direction need not be a unit vector.
  const Basis b = Basis::looking_at(dir * 3.0);
  EXPECT_TRUE(near(-b.z(), dir));
  EXPECT_GT(glm::dot(b.y(), Vec3(0, 1, 0)), 0.0);
  EXPECT_NEAR(b.x().y, 0.0, 1e-12);  // no roll: x stays horizontal
  EXPECT_TRUE((b.transposed() * b).is_equal_approx(Basis(), 1e-12));
  EXPECT_NEAR(b.determinant(), 1.0, 1e-12);
  // Up parallel to the view: still a proper rotation looking the right way.
  const Basis down = Basis::looking_at(Vec3(0, -1, 0));
  EXPECT_TRUE(near(-down.z(), Vec3(0, -1, 0)));
  // Roll is undefined when up and view are parallel, so the test pins the direction and the
  // determinant, which is 1 for a rotation and −1 for a mirrored basis.
  EXPECT_NEAR(down.determinant(), 1.0, 1e-12);
}

TEST(Basis, SlerpEndsAndMiddle) {
  const Basis a = rot_y(0.2);
  const Basis b = rot_y(1.0);
  EXPECT_TRUE(a.slerp(b, 0.0).is_equal_approx(a, 1e-12));
  EXPECT_TRUE(a.slerp(b, 1.0).is_equal_approx(b, 1e-12));
  // Halfway between 0.2 and 1.0 is 0.2 + 0.5 · 0.8 = 0.6 along the same axis.
  EXPECT_TRUE(a.slerp(b, 0.5).is_equal_approx(rot_y(0.6), 1e-12));
  EXPECT_TRUE(near(a.get_quat() * Vec3(1, 2, 3), a * Vec3(1, 2, 3), 1e-12));
}

TEST(Transform, ComposeXformInverse) {
  const Transform a(Basis::from_euler(Vec3(0.3, 0.2, -0.4)), Vec3(1, 2, 3));
  // b carries a scale on x, so its inverse is taken with affine_inverse; inverse is used below on
  // a, which is rotation and translation only.
  const Transform b(Basis::from_euler(Vec3(-0.1, 1.2, 0.5)).scaled_local(Vec3(2, 1, 1)), Vec3(-4, 0, 1));
  const Vec3 p(0.5, -0.25, 2);
  // In a product the right-hand transform acts on the point first.
  EXPECT_TRUE(near((a * b).xform(p), a.xform(b.xform(p)), 1e-12));
  EXPECT_TRUE(near(a * p, a.xform(p)));
  EXPECT_TRUE((b.affine_inverse() * b).is_equal_approx(Transform(), 1e-12));
  EXPECT_TRUE((a.inverse() * a).is_equal_approx(Transform(), 1e-12));
  EXPECT_TRUE(near(b.xform_inv(b.xform(p)), p, 1e-12));
}

// rotated multiplies the turn in from the left and rotated_local from the right. Quarter turns
// about x and y do not commute, so mixing up the two methods fails here.
TEST(Transform, RotatedTurnsInParentFrameAboutOwnOrigin) {
  const Transform t(rot_x(kPi / 2), Vec3(1, 2, 3));
  const Transform r = t.rotated(Vec3(0, 1, 0), kPi / 2);
  EXPECT_TRUE(near(r.origin, Vec3(1, 2, 3)));
  EXPECT_TRUE(r.basis.is_equal_approx(rot_y(kPi / 2) * rot_x(kPi / 2)));
  // Parent frame: the own x axis (still world +x after the x turn) goes to −z.
  EXPECT_TRUE(near(r.basis.x(), Vec3(0, 0, -1)));
  // rotated_local turns about an own axis instead.
  EXPECT_TRUE(t.rotated_local(Vec3(0, 1, 0), kPi / 2).basis.is_equal_approx(rot_x(kPi / 2) * rot_y(kPi / 2)));
}

TEST(Transform, TranslatedLocalMovesAlongOwnAxes) {
  const Transform t(rot_y(kPi / 2), Vec3(1, 0, 0));
  // The basis takes own −z to −x, so 1 − 1 = 0. On the next line own +x becomes −z, giving (1, 0,
  // −2), while translated adds its offset unturned and gives 3.
  EXPECT_TRUE(near(t.translated_local(Vec3(0, 0, -1)).origin, Vec3(0, 0, 0)));
  EXPECT_TRUE(near(t.translated_local(Vec3(2, 0, 0)).origin, Vec3(1, 0, -2)));
  EXPECT_TRUE(near(t.translated(Vec3(2, 0, 0)).origin, Vec3(3, 0, 0)));
}

TEST(Transform, LookingAtKeepsOriginAndScale) {
  const Transform t(Basis::from_scale(Vec3(2, 2, 2)), Vec3(1, 2, 3));
  const Transform l = t.looking_at(Vec3(4, -1, 7), Vec3(0, 1, 0));
  EXPECT_TRUE(near(l.origin, t.origin));
  // The direction is target minus origin, (4−1, −1−2, 7−3) = (3, −3, 4). The z column has length 2
  // from the scale and is normalized before comparing.
  EXPECT_TRUE(near(-glm::normalize(l.basis.z()), glm::normalize(Vec3(3, -3, 4))));
  EXPECT_TRUE(near(l.basis.get_scale(), Vec3(2, 2, 2)));
  // A target at the own origin gives no direction, and the transform is returned as it was.
  EXPECT_TRUE(t.looking_at(t.origin).is_equal_approx(t));
}

// The extra B·t term means that even an unturned local transform does not give the plain position:
// with B the identity, the parent is applied to 2t.
TEST(Transform, ConvertedPositionExample) {
  // Parent: a quarter turn about y, then moved to (10, 0, 0).
  const Transform parent(rot_y(kPi / 2), Vec3(10, 0, 0));
  // Local: a quarter turn about z at t = (1, 0, 0).
  const Transform local(rot_z(kPi / 2), Vec3(1, 0, 0));
  // B·t = (0, 1, 0); B·t + t = (1, 1, 0); Ry(90°) takes (x, y, z) to (z, y, −x):
  // (0, 1, −1); plus the parent's origin: (10, 1, −1).
  EXPECT_TRUE(near(converted_position(parent, local), Vec3(10, 1, -1)));
  // The plain world position G(t) is different: (10, 0, −1).
  EXPECT_TRUE(near((parent * local).origin, Vec3(10, 0, -1)));
}

TEST(Transform, Mat4Conversion) {
  const Transform t(Basis::from_euler(Vec3(0.3, 0.2, -0.4)), Vec3(1, 2, 3));
  const glm::mat4 m = to_mat4(t);
  const glm::vec4 p = m * glm::vec4(0.5f, -1.0f, 2.0f, 1.0f);
  EXPECT_TRUE(near(Vec3(p), t.xform(Vec3(0.5, -1, 2)), 1e-5));
  // m[3] is the translation column and m[0][3] belongs to the bottom row, which must read 0, 0, 0,
  // 1 for an affine matrix.
  EXPECT_FLOAT_EQ(m[3][3], 1.0f);
  EXPECT_FLOAT_EQ(m[0][3], 0.0f);
  // The double path is held to 1e-15; going through float matrices costs digits, hence 1e-6 on the
  // next line.
  EXPECT_TRUE(from_dmat4(to_dmat4(t)).is_equal_approx(t, 1e-15));
  EXPECT_TRUE(from_mat4(m).is_equal_approx(t, 1e-6));
}

TEST(Transform, Interpolated) {
  const Transform a(rot_y(0.0), Vec3(0, 0, 0));
  const Transform b(rot_y(1.0), Vec3(2, 4, 6));
  // Origin and basis are blended separately, the one linearly and the other by slerp.
  const Transform h = a.interpolated(b, 0.5);
  EXPECT_TRUE(near(h.origin, Vec3(1, 2, 3)));
  EXPECT_TRUE(h.basis.is_equal_approx(rot_y(0.5), 1e-12));
}

}  // namespace
}  // namespace engine
