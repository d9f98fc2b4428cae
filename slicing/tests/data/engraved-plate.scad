$fn=120;
difference(){
  hull(){ for(x=[0,50]) for(y=[0,30]) translate([x,y,0]) cylinder(r=4,h=8); }
  translate([25,15,4]) linear_extrude(10) text("RESIN", size=8, halign="center", valign="center");
}
