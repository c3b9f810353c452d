// The actors of DECLARE and PROPERTY statements: a DECLARE member is checked against the
// declarations file, and both statements are copied to the property text.
#include <vector>

#include "compiler/phases/parser/parser_actors.hpp"
#include "compiler/phases/parser/property_file.hpp"

namespace drom::parser {

void DeclarationActors::on_property_statement(ActorId id, const Token& token, GrammarInterpreter& grammar) {
  if (options_.properties == nullptr) return;
  PropertyStatements& p = *options_.properties;
  switch (id) {
    case ActorId::DeclareEntity:
      p.entity = token.text;
      p.text.declare_entity(token.text);
      break;
    case ActorId::DeclareMember:
      p.text.declare_member(token.text);
      if (!p.declarations.declares(p.entity, token.text)) messages_.fatal(kUnknownDeclareEntity, token.text);
      break;
    case ActorId::DeclareVars: {
      // Each variable as written: "!" for a negated one, ".ext" joined to its name.
      std::vector<std::string> vars;
      for (const Token& t : take_list(grammar)) {
        if (t.code == kExtension && !vars.empty()) {
          vars.back() += "." + t.text;
        } else {
          const Symbol* s = (t.flags & kTokenSymbol) != 0 ? &table_.symbol(t.symbol) : nullptr;
          std::string var = ((t.flags & kTokenNegated) != 0 ? "!" : "") + (s != nullptr ? s->name : t.text);
          if (s != nullptr && !s->ext.empty()) var += "." + s->ext;
          vars.push_back(std::move(var));
        }
      }
      for (const std::string& var : vars) p.text.declare_var(var);
      p.text.declare_vars_end();
      break;
    }
    case ActorId::DeclareInit:
      p.text.declare_init();
      break;
    case ActorId::DeclareInitToken:
      p.text.declare_init_token(token.text);
      break;
    case ActorId::DeclareInitClose:
      p.text.declare_init_close();
      break;
    case ActorId::DeclareEnd:
      p.text.declare_end();
      break;
    case ActorId::PropertyName:
      p.text.property_name(token.text);
      break;
    case ActorId::PropertyToken:
      p.text.property_token(token.text);
      break;
    case ActorId::PropertyClose:
      p.text.property_close();
      break;
    default:
      break;
  }
}

}  // namespace drom::parser
