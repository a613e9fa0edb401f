// GlProgram: one linked GLSL program built from a vertex and a fragment
// body (the preludes of shader_sources.h go in front), with its active
// uniforms looked up once at link time. Needs a current GL 3.3 context.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/core/result.h"

namespace engine {

class GlProgram {
 public:
  struct Uniform {
    GLint location = -1;
    GLenum type = 0;  // GL_FLOAT, GL_FLOAT_VEC3, GL_SAMPLER_2D...
  };

  // Compiles and links. A failure is an error naming the shader and the stage,
  // with the driver's log on the same line; nothing is printed.
  static Result<std::unique_ptr<GlProgram>> build(std::string_view name, std::string_view vertex_body,
                                                  std::string_view fragment_body);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // The shader's name, for error lines.
  const std::string& name() const { return name_; }
  // Makes this the program in use.
  void use() const { glUseProgram(id_); }
  // The active uniform of that name, or nullptr (unused uniforms are optimised away).
  const Uniform* uniform(std::string_view name) const;
  // Names of the active sampler2D uniforms, in link order.
  const std::vector<std::string>& samplers() const { return samplers_; }

  // Setters for the program in use; an inactive name is ignored.
  void set(std::string_view name, float v) const;
  void set(std::string_view name, bool v) const;
  void set(std::string_view name, int v) const;
  void set(std::string_view name, const glm::vec3& v) const;
  void set(std::string_view name, const glm::vec4& v) const;
  void set(std::string_view name, const glm::mat3& m) const;
  void set(std::string_view name, const glm::mat4& m) const;

 private:
  GlProgram(std::string name, GLuint id);
  GLint location(std::string_view name) const;

  std::string name_;
  GLuint id_ = 0;
  // Looked up by string_view, so the setters called for every surface build no strings.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Uniform, NameHash, std::equal_to<>> uniforms_;
  std::vector<std::string> samplers_;
};

}  // namespace engine
