namespace tessary_ui_anchor {}
